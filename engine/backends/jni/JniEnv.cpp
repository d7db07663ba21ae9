#include "engine/backends/jni/JniEnv.h"

#include "engine/backends/jni/JniStrings.h"

namespace eng {

namespace {

// Detaches the thread from the VM when the thread ends. Attaching once per thread instead of
// once per call keeps a call from a native thread cheap (attaching costs about as much as a
// hundred calls).
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local ThreadAttachment attachment;

}  // namespace

JNIEnv* jniEnvForThisThread(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("gumdroprush-native"), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) return nullptr;
    attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

LocalReferenceFrame::LocalReferenceFrame(JNIEnv* env, jint capacity)
    : env_(env), pushed_(env->PushLocalFrame(capacity) == JNI_OK) {
    // A refused frame leaves an OutOfMemoryError pending; the caller sees ok() false.
    if (!pushed_) env_->ExceptionClear();
}

LocalReferenceFrame::~LocalReferenceFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
}

bool takeJavaException(JNIEnv* env, std::string* description) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (description) {
        description->clear();
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
        jobject text = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        // toString itself may throw; then the exception stays undescribed.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            text = nullptr;
        }
        *description = text ? fromJavaString(env, static_cast<jstring>(text)) : "an exception";
        if (text) env->DeleteLocalRef(text);
        if (type) env->DeleteLocalRef(type);
    }
    env->DeleteLocalRef(thrown);
    return true;
}

}  // namespace eng
