#include "engine/host/HostCalls.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/app/Session.h"
#include "engine/core/Log.h"

namespace eng {

struct HostCalls::Impl {
    using Key = std::tuple<std::string, std::string, std::string>;
    std::mutex mutex;
    std::map<Key, HostFunction> registry;
    std::shared_ptr<HostBackend> backend;
    CallObserver observer;
};

HostCalls& HostCalls::instance() { return Session::current().hostCalls(); }

namespace {
struct ProcessBackend {
    std::mutex mutex;
    std::shared_ptr<HostBackend> backend;
};
// Never destroyed: a game ending while the process exits may still look a method up.
ProcessBackend& processBackend() {
    static ProcessBackend* process = new ProcessBackend;
    return *process;
}
}  // namespace

void HostCalls::setProcessBackend(std::unique_ptr<HostBackend> backend) {
    std::lock_guard<std::mutex> lock(processBackend().mutex);
    processBackend().backend = std::move(backend);
}

HostCalls::HostCalls() : impl_(std::make_unique<Impl>()) {}
HostCalls::~HostCalls() = default;

void HostCalls::registerStatic(const std::string& classPath, const std::string& name,
                               const std::string& signature, HostFunction function) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->registry[{classPath, name, signature}] = std::move(function);
}

void HostCalls::clearRegistry() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->registry.clear();
}

void HostCalls::setBackend(std::unique_ptr<HostBackend> backend) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->backend = std::move(backend);
}

std::optional<HostMethod> HostCalls::find(const std::string& classPath, const std::string& name,
                                          const std::string& signature) {
    std::optional<HostMethod> found;
    std::shared_ptr<HostBackend> backend;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        backend = impl_->backend;
        if (!backend) {
            std::lock_guard<std::mutex> process(processBackend().mutex);
            backend = processBackend().backend;
        }
        if (!backend) {
            // The signature is part of the key: a method registered with another return kind
            // is a different method, as it is in the host's own runtime.
            auto it = impl_->registry.find({classPath, name, signature});
            if (it != impl_->registry.end() && it->second) {
                found = HostMethod{classPath, name, signature, it->second};
            }
        }
    }
    // Outside the lock, and kept alive by the copy even if a host swaps backends meanwhile.
    if (backend) found = backend->find(classPath, name, signature);
    if (!found) {
        logLine("host method not found: %s.%s%s", classPath.c_str(), name.c_str(), signature.c_str());
    }
    return found;
}

HostValue HostCalls::call(const HostMethod& method, const std::vector<std::string>& args) {
    CallObserver observer;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        observer = impl_->observer;
    }
    if (observer) observer(method);
    // Outside the lock: a host method may itself look up or register methods.
    if (!method.function) return HostValue::none();
    return method.function(args);
}

void HostCalls::setCallObserver(CallObserver observer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

}  // namespace eng
