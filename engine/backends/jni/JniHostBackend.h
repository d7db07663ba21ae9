#pragma once
// Host calls into a Java virtual machine: static methods found by class path, name and
// signature and called through JNI, from any thread. Lookups that fail and calls that throw
// leave no exception pending; the game goes on with the default result.
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "engine/host/HostCalls.h"

namespace eng {

class JniClassCache;
struct JniStaticMethod;

class JniHostBackend : public HostBackend {
public:
    explicit JniHostBackend(JavaVM* vm);
    ~JniHostBackend() override;
    std::optional<HostMethod> find(const std::string& classPath, const std::string& name,
                                   const std::string& signature) override;
    JavaVM* vm() const { return vm_; }

private:
    JavaVM* vm_;
    // Shared with every method found: a method outlives the backend that found it.
    std::shared_ptr<JniClassCache> classes_;
    // Methods found, by class path, name and signature: the bridge looks its method up at
    // every call, and a method ID stays valid while its class is held.
    std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, std::string>, std::shared_ptr<const JniStaticMethod>> methods_;
};

// Makes the host-call facility use this VM (JNI_OnLoad calls it). Loading the library
// again into the same VM keeps the backend it has.
void useJavaVirtualMachine(JavaVM* vm);
// The VM the library was loaded by, or null (desktop, web, headless and tests).
JavaVM* javaVirtualMachine();

}  // namespace eng
