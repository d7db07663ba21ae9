/*
 * Turns a class path, name and signature into a callable that runs a static Java method. find()
 * looks the method up, remembers it in a table guarded by a mutex, and wraps it in a closure;
 * calling that closure runs invoke(), which fetches the current thread's JNIEnv, converts the
 * arguments, makes the call and converts the result back. A failed lookup yields no method, while
 * a failed call is logged and yields HostValue::failure(). useJavaVirtualMachine() installs the
 * backend for the whole process.
 */
#include "engine/backends/jni/JniHostBackend.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/host/HostSignature.h"
#include "engine/backends/jni/JniClassCache.h"
#include "engine/backends/jni/JniEnv.h"
#include "engine/backends/jni/JniStrings.h"

namespace eng {

// Const once find() has built it, so threads share it without a lock. It keeps the VM and not a
// JNIEnv, because an environment is valid only on its own thread.
struct JniStaticMethod {
    JavaVM* vm;
    std::shared_ptr<JniClassCache> classes;  // owns the class reference
    jclass type;
    jmethodID id;
    HostSignature signature;
    std::string description;  // "class.name(signature)" for the log

    HostValue invoke(const std::vector<std::string>& args) const;
};

HostValue JniStaticMethod::invoke(const std::vector<std::string>& args) const {
    JNIEnv* env = jniEnvForThisThread(vm);
    if (!env) {
        logLine("host call %s: this thread cannot join the Java VM", description.c_str());
        return HostValue::failure();
    }
    // The call functions take no argument count: the VM reads as many values as the method
    // declares, so a shorter list would make it read past the array.
    if (args.size() != signature.stringParameters) {
        logLine("host call %s: %zu arguments given", description.c_str(), args.size());
        return HostValue::failure();
    }
    // One reference per argument, plus four for the returned string or for what describing an
    // exception needs. Two arguments ask for room for six.
    LocalReferenceFrame frame(env, static_cast<jint>(args.size()) + 4);
    if (!frame.ok()) {
        logLine("host call %s: no room for local references", description.c_str());
        return HostValue::failure();
    }
    // Never empty: some VMs read the argument array even for a method without parameters.
    std::vector<jvalue> values(std::max<std::size_t>(args.size(), 1));
    for (std::size_t i = 0; i < args.size(); ++i) {
        values[i].l = newJavaString(env, args[i]);
        if (!values[i].l) {
            takeJavaException(env, nullptr);
            logLine("host call %s: cannot make its string argument", description.c_str());
            return HostValue::failure();
        }
    }
    jint number = 0;
    jobject text = nullptr;
    switch (signature.result) {
        case HostSignature::Result::Void:
            env->CallStaticVoidMethodA(type, id, values.data());
            break;
        case HostSignature::Result::Int:
            number = env->CallStaticIntMethodA(type, id, values.data());
            break;
        case HostSignature::Result::String:
            text = env->CallStaticObjectMethodA(type, id, values.data());
            break;
    }
    // Before anything else touches the VM: a pending exception forbids most JNI calls.
    std::string thrown;
    if (takeJavaException(env, &thrown)) {
        logLine("host method %s threw %s", description.c_str(), thrown.c_str());
        return HostValue::failure();
    }
    // The result is read only now, since a call that threw has no meaningful one.
    switch (signature.result) {
        case HostSignature::Result::Void: return HostValue::none();
        case HostSignature::Result::Int: return HostValue::integer(number);
        case HostSignature::Result::String: break;
    }
    // A null Java string stays distinct from an empty one, which fromJavaString alone would merge.
    // The text is copied out before the frame frees its reference.
    return text ? HostValue::string(fromJavaString(env, static_cast<jstring>(text))) : HostValue::nullString();
}

namespace {

std::atomic<JavaVM*> loadedBy{nullptr};

// The closure shares ownership of the method, and through it of the class cache, so it stays
// callable after the backend is gone.
HostMethod hostMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                      std::shared_ptr<const JniStaticMethod> method) {
    return HostMethod{classPath, name, signature,
                      [method](const std::vector<std::string>& args) { return method->invoke(args); }};
}

}  // namespace

JniHostBackend::JniHostBackend(JavaVM* vm) : vm_(vm), classes_(std::make_shared<JniClassCache>()) {}

JniHostBackend::~JniHostBackend() = default;

std::optional<HostMethod> JniHostBackend::find(const std::string& classPath, const std::string& name,
                                                const std::string& signature) {
    const auto key = std::make_tuple(classPath, name, signature);
    {
        // Held for the table lookup only. Resolving below can run a class's initialiser, which may
        // call back into find(), and this mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = methods_.find(key);
        if (it != methods_.end()) return hostMethod(classPath, name, signature, it->second);
    }
    // An unknown signature cannot be called safely: report it as a method not found.
    const auto kinds = HostSignature::parse(signature);
    if (!kinds) return std::nullopt;
    JNIEnv* env = jniEnvForThisThread(vm_);
    if (!env) return std::nullopt;
    LocalReferenceFrame frame(env, 8);
    if (!frame.ok()) return std::nullopt;
    jclass type = classes_->resolve(env, classPath);
    if (!type) return std::nullopt;
    jmethodID id = env->GetStaticMethodID(type, name.c_str(), signature.c_str());
    // NoSuchMethodError for a missing method or another signature, or an error of the class's
    // initialiser: the facility logs the miss, the exception must not stay pending.
    if (takeJavaException(env, nullptr) || !id) return std::nullopt;

    auto method = std::make_shared<const JniStaticMethod>(
        JniStaticMethod{vm_, classes_, type, id, *kinds, classPath + "." + name + signature});
    {
        // Two threads may both miss and get here with the same key. emplace keeps the first entry;
        // the other thread returns its own equivalent method. Failures are not stored, so a later
        // find() tries again.
        std::lock_guard<std::mutex> lock(mutex_);
        methods_.emplace(key, method);
    }
    return hostMethod(classPath, name, signature, method);
}

void useJavaVirtualMachine(JavaVM* vm) {
    // The exchange is atomic, so of two simultaneous calls with the same new VM only one installs
    // a backend. A null VM removes it.
    JavaVM* previous = loadedBy.exchange(vm);
    if (previous == vm) return;
    HostCalls::setProcessBackend(vm ? std::make_unique<JniHostBackend>(vm) : nullptr);
}

JavaVM* javaVirtualMachine() { return loadedBy.load(); }

}  // namespace eng
