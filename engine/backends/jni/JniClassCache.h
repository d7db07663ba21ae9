#pragma once
// Host classes by class path ("com/lumora/gumdroprush/gumdroprush"), resolved once and kept
// as global references, so later calls work from any thread.
//
// Where a class can be found depends on the thread: JNI's FindClass uses the loader of the
// native method on the stack, and a thread attached by native code has none, so it only
// sees the system class loader, which on a phone does not hold the application's classes.
// The cache therefore remembers the loader of the first application class it resolves and
// asks that loader when FindClass fails.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

namespace eng {

class JniClassCache {
public:
    // The global references are kept for the life of the process: methods found through
    // them may be called at any time, and a VM outlives the library it loaded.
    ~JniClassCache();
    // A global reference owned by the cache, or null (the pending exception is cleared).
    jclass resolve(JNIEnv* env, const std::string& classPath);

private:
    jclass loadThroughApplicationLoader(JNIEnv* env, const std::string& classPath);
    void rememberLoaderOf(JNIEnv* env, jclass found);

    std::mutex mutex_;
    std::map<std::string, jclass> classes_;
    jobject loader_ = nullptr;        // global reference
    jmethodID loadClass_ = nullptr;   // ClassLoader.loadClass(String)
};

}  // namespace eng
