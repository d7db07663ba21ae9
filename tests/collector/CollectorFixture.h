/*
 * Gives each test a temporary folder, a database path inside it and default settings. The
 * collector is not started here: each test starts it with the options it needs, and TearDown stops
 * it before the folder is deleted.
 */
#pragma once
// A collector process of its own for every test, on a private folder that goes with the test.
#include <gtest/gtest.h>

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
