#include "engine/backends/jni/JniClassCache.h"

#include <algorithm>

#include "engine/backends/jni/JniEnv.h"
#include "engine/backends/jni/JniStrings.h"

namespace eng {

JniClassCache::~JniClassCache() = default;

jclass JniClassCache::resolve(JNIEnv* env, const std::string& classPath) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = classes_.find(classPath);
        if (it != classes_.end()) return it->second;
    }
    // A dotted name is no class path; ClassLoader.loadClass would accept it all the same.
    if (classPath.empty() || classPath.find('.') != std::string::npos) return nullptr;

    // No lock while Java runs: loading and initialising a class runs its code, which may
    // call back into the game and so into this cache.
    jclass local = env->FindClass(classPath.c_str());
    if (takeJavaException(env, nullptr)) local = nullptr;
    if (!local) local = loadThroughApplicationLoader(env, classPath);
    if (!local) return nullptr;
    rememberLoaderOf(env, local);

    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // Two threads may have raced to the same class: keep the first reference.
    auto [it, inserted] = classes_.emplace(classPath, global);
    if (!inserted) env->DeleteGlobalRef(global);
    return it->second;
}

jclass JniClassCache::loadThroughApplicationLoader(JNIEnv* env, const std::string& classPath) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loader = loader_;
        loadClass = loadClass_;
    }
    if (!loader) return nullptr;
    std::string dotted = classPath;
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring name = newJavaString(env, dotted);
    if (!name) {
        takeJavaException(env, nullptr);
        return nullptr;
    }
    auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    env->DeleteLocalRef(name);
    if (takeJavaException(env, nullptr)) return nullptr;
    return found;
}

void JniClassCache::rememberLoaderOf(JNIEnv* env, jclass found) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (loader_) return;
    }
    jclass classType = env->GetObjectClass(found);  // java.lang.Class
    jmethodID getLoader = env->GetMethodID(classType, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(found, getLoader) : nullptr;
    if (takeJavaException(env, nullptr)) loader = nullptr;
    env->DeleteLocalRef(classType);
    // Classes of the runtime itself have no loader object; the next class may tell more.
    if (!loader) return;
    jclass loaderType = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderType ? env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    if (takeJavaException(env, nullptr)) loadClass = nullptr;
    if (loaderType) env->DeleteLocalRef(loaderType);
    if (loadClass) {
        jobject global = env->NewGlobalRef(loader);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!loader_ && global) {
            loader_ = global;
            loadClass_ = loadClass;
        } else if (global) {
            env->DeleteGlobalRef(global);
        }
    }
    env->DeleteLocalRef(loader);
}

}  // namespace eng
