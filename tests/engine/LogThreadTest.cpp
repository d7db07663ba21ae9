// The log is written from several threads (the store's writer and the HTTP worker log on
// their own threads) and read on the main thread: every line reaches every listener once,
// and a listener that was removed is never called again, so it may be destroyed at once.
// The test script runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

constexpr int kThreads = 4;
constexpr int kLinesEach = 2000;

class LogThread : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogToStderr(false); }
    void TearDown() override { eng::setLogToStderr(true); }

    // Starts the loggers; each logs kLinesEach lines tagged with its number.
    void startLoggers() {
        for (int t = 0; t < kThreads; ++t)
            loggers_.emplace_back([t] {
                for (int i = 0; i < kLinesEach; ++i) eng::logLine("worker %d line %d", t, i);
            });
    }
    void joinLoggers() {
        for (std::thread& t : loggers_) t.join();
        loggers_.clear();
    }
    std::vector<std::thread> loggers_;
};

TEST_F(LogThread, ACollectorReadOnTheMainThreadGetsEveryLineOfEveryThread) {
    eng::LogCollector collector;
    startLoggers();
    std::vector<std::string> seen;
    // Read while they write, as the dump does between frames.
    for (int i = 0; i < 200; ++i) {
        for (std::string& line : collector.take()) seen.push_back(std::move(line));
        (void)collector.peek();
    }
    joinLoggers();
    for (std::string& line : collector.take()) seen.push_back(std::move(line));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesEach));
    EXPECT_EQ(collector.count("worker"), 0);
}

TEST_F(LogThread, ARemovedListenerIsNeverCalledAgainFromAnyThread) {
    startLoggers();
    std::atomic<int> lateCalls{0};
    for (int round = 0; round < 300; ++round) {
        // The listener's state dies right after it is removed, as a dump's or a test's does.
        auto alive = std::make_shared<std::atomic<bool>>(true);
        std::atomic<bool>* flag = alive.get();
        const int id = eng::addLogListener([flag, &lateCalls](const std::string&) {
            if (!flag->load()) ++lateCalls;
        });
        std::this_thread::yield();
        eng::removeLogListener(id);
        flag->store(false);
        // Keep the flag a little longer so a late call reads it instead of freed memory.
        std::this_thread::yield();
    }
    joinLoggers();
    EXPECT_EQ(lateCalls.load(), 0);
}

TEST_F(LogThread, AListenerThatLogsDoesNotWaitForItself) {
    int nested = 0;
    const int id = eng::addLogListener([&nested](const std::string& line) {
        if (line == "outer") {
            ++nested;
            eng::logLine("inner");  // to standard error only
        }
    });
    eng::LogCollector collector;
    std::thread other([] { eng::logLine("outer"); });
    other.join();
    eng::removeLogListener(id);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(collector.take(), std::vector<std::string>{"outer"});
}

}  // namespace
