#pragma once
// Calls into the host's runtime: static methods looked up by class path, method name and
// type signature ("()Ljava/lang/String;", "()I", "()V", "(Ljava/lang/String;)V"). The
// return kind follows the signature. Backends: an in-process registry (desktop, web,
// headless, tests) and JNI when the library runs inside a Java virtual machine.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// What a host method returned. isNull models a null string reference; failed means the
// method gave no answer at all (it threw), which callers treat like a method not found.
struct HostValue {
    bool isNull = false;
    std::string text;
    int number = 0;
    bool failed = false;
    static HostValue string(std::string s) { return {false, std::move(s), 0, false}; }
    static HostValue nullString() { return {true, {}, 0, false}; }
    static HostValue integer(int n) { return {false, {}, n, false}; }
    static HostValue none() { return {}; }
    static HostValue failure() { return {true, {}, 0, true}; }
};

using HostFunction = std::function<HostValue(const std::vector<std::string>& args)>;

// A resolved static method.
struct HostMethod {
    std::string classPath;
    std::string name;
    std::string signature;
    HostFunction function;
};

// A lookup backend. find may run on any thread, and is not called under the facility's
// lock: a lookup in a virtual machine can run the host's code (a class initialiser), which
// may call back into the game.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual std::optional<HostMethod> find(const std::string& classPath, const std::string& name,
                                           const std::string& signature) = 0;
};

class HostCalls {
public:
    // The current game session's (engine/app/Session.h).
    static HostCalls& instance();

    // In-process registry (the default backend).
    void registerStatic(const std::string& classPath, const std::string& name,
                        const std::string& signature, HostFunction function);
    void clearRegistry();
    // Replaces the lookup backend of this game session's calls; null restores the process's
    // backend, or the registry when the process has none.
    void setBackend(std::unique_ptr<HostBackend> backend);
    // The lookup of the process (the Java VM that loaded the game): every game session in it
    // looks up there unless it set a backend of its own. Null: none.
    static void setProcessBackend(std::unique_ptr<HostBackend> backend);

    // Lookup; a miss logs one line "host method not found: <class>.<name><signature>".
    std::optional<HostMethod> find(const std::string& classPath, const std::string& name,
                                   const std::string& signature);
    // Calls a resolved method and tells the observer.
    HostValue call(const HostMethod& method, const std::vector<std::string>& args = {});

    // Sees every call made (the runner's dump lists them).
    using CallObserver = std::function<void(const HostMethod& method)>;
    void setCallObserver(CallObserver observer);

    HostCalls();
    ~HostCalls();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
