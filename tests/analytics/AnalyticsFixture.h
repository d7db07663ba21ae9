#pragma once
// A fresh installation for every test: its own writable folder, an empty preference file,
// new analytics singletons, a virtual clock, no host methods, default settings, and every
// log line collected.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/MainThreadQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/host/HostCalls.h"
#include "engine/backends/curl/CurlHttpBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/lmAnalysis.h"
#include "game/analytics/lmDataVector.h"
#include "game/progress/JsonText.h"
#include "game/shell/Settings.h"

class AnalyticsFixture : public ::testing::Test {
protected:
    static constexpr double kLaunchSecond = 1700000000.0;

    void SetUp() override {
        char pattern[] = "/tmp/gr-analytics-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        eng::FileUtils::instance().setWritablePath(folder_);
        eng::PreferenceFile::purge();
        eng::HostCalls::instance().clearRegistry();
        // The real transfer, as the game's runtime sets it.
        eng::HttpClient::instance().setBackend(std::make_unique<eng::CurlHttpBackend>());
        eng::Clock::instance().useVirtual(kLaunchSecond);
        Settings::instance().resetToDefaults();
        eng::setLogToStderr(false);
        // Lines come from the HTTP worker too.
        log_ = std::make_unique<eng::LogCollector>();
    }

    void TearDown() override {
        // Let anything still in flight finish so no completion reaches the next test.
        pumpUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
        log_.reset();
        eng::setLogToStderr(true);
        lmAnalysis::purgeSharedlmAnalysis();
        lmDataVector::purgeSharedlmDataVector();
        eng::AutoreleasePool::instance().drain();
        eng::PreferenceFile::purge();
        eng::HttpClient::instance().setBackend(nullptr);
        eng::Clock::instance().useWall();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // What a frame does for the code under test: run posted work, then drain the pool.
    static void frame() {
        eng::MainThreadQueue::instance().runPending();
        eng::AutoreleasePool::instance().drain();
    }

    static bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame();
        return true;
    }

    // A new process on the same installation: the file is read again, the singletons rebuilt.
    void reboot() {
        lmAnalysis::purgeSharedlmAnalysis();
        lmDataVector::purgeSharedlmDataVector();
        eng::AutoreleasePool::instance().drain();
        eng::PreferenceFile::purge();
    }

    static std::string stored(const std::string& key) {
        return eng::PreferenceFile::instance().getString(key, "<absent>");
    }

    static Json::Value parse(const std::string& text) {
        ParsedJson parsed = parseJson(text);
        EXPECT_TRUE(parsed) << text;
        return parsed.value;
    }

    int countLog(const std::string& needle) const { return log_->count(needle); }

    std::string folder_;
    std::unique_ptr<eng::LogCollector> log_;
};
