#pragma once
// The host bridge over an in-process host: tests register the host methods they need and
// see every call the bridge makes, with its arguments.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/host/HostCalls.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/Settings.h"
#include "tests/progress/ProgressFixture.h"

class PlatformFixture : public ProgressFixture {
protected:
    // The host methods, settings and language are the test's session's (ProgressFixture);
    // work posted for the main thread is the process's.
    PlatformFixture() { eng::MainThreadQueue::instance().clear(); }
    ~PlatformFixture() override { eng::MainThreadQueue::instance().clear(); }
    // Registers a host method that records its name and arguments and answers `result`.
    void host(const std::string& name, const std::string& signature,
              eng::HostValue result = eng::HostValue::none()) {
        eng::HostCalls::instance().registerStatic(
            kClass, name, signature, [this, name, result](const std::vector<std::string>& args) {
                std::string call = name;
                for (const std::string& a : args) call += " " + a;
                calls.push_back(call);
                return result;
            });
    }

    static constexpr const char* kClass = "com/lumora/gumdroprush/gumdroprush";
    std::vector<std::string> calls;
};
