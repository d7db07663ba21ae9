#pragma once
// A collector process of its own for every test, on a private folder that goes with the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/Settings.h"
#include "tests/support/CollectorProcess.h"
#include "tests/support/RawHttp.h"
#include "tests/support/UploadBodies.h"

class CollectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/gr-collector-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        Settings::instance().resetToDefaults();
        db_ = folder_ + "/collector.db";
    }

    void TearDown() override {
        collector_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    RawAnswer post(const std::string& body, const std::vector<std::string>& headers = {}) {
        return roundTrip(collector_.port(), requestText("POST", "/collect/", headers, body));
    }

    // A line of the collector's log holding every one of `parts` ("" when none came in time).
    std::string lineWith(const std::vector<std::string>& parts, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            for (const std::string& line : collector_.lines()) {
                bool all = true;
                for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
                if (all) return line;
            }
            usleep(5000);
        } while (std::chrono::steady_clock::now() < deadline);
        return "";
    }

    // Overlapping matches count too: "aa" is found twice in "aaa".
    static int count(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    std::string folder_;
    std::string db_;
    CollectorProcess collector_;
};
