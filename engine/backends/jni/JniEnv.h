#pragma once
// Helpers every JNI call of the engine goes through.
#include <jni.h>

#include <string>

namespace eng {

// The JNI environment of the calling thread. The game may call the host from any thread; one
// the virtual machine does not know is attached on its first call (as a daemon, so it never
// keeps the VM from shutting down, and named "gumdroprush-native") and detached when the
// thread ends. Null when the thread cannot join the VM.
JNIEnv* jniEnvForThisThread(JavaVM* vm);

// Every local reference made inside the scope is freed at its end. A host call made from a
// Java thread would otherwise keep its references until the outer native method returns:
// the whole game loop runs inside one such call.
class LocalReferenceFrame {
public:
    LocalReferenceFrame(JNIEnv* env, jint capacity);
    ~LocalReferenceFrame();
    LocalReferenceFrame(const LocalReferenceFrame&) = delete;
    LocalReferenceFrame& operator=(const LocalReferenceFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// When a Java exception is pending: describes it (its toString), clears it and returns true.
// The description is empty when there was none.
bool takeJavaException(JNIEnv* env, std::string* description);

}  // namespace eng
