#pragma once
// What every test that plays the window for its pictures starts from: a virtual X server to
// run it on (the test fails where there is none) and a scratch folder for its scripts,
// data and screenshots, removed with all in it when the test ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hosts/desktop/tests/VirtualDisplay.h"

template <class Case>
class WindowShots : public ::testing::TestWithParam<Case> {
protected:
    explicit WindowShots(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        ASSERT_TRUE(haveXvfbRun()) << "xvfb-run is not installed (scripts/deps.sh installs it)";
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // A copy of a screenshot in the build folder, pictures/FOLDER/NAME.png, for a person to
    // look at.
    static void keepForPeople(const std::string& png, const std::string& folder, const std::string& name) {
        const std::filesystem::path out = std::filesystem::path(GR_BINARY_DIR) / "pictures" / folder;
        std::error_code ignored;
        std::filesystem::create_directories(out, ignored);
        std::filesystem::copy_file(png, out / (name + ".png"), std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }

    std::string folder_;

private:
    std::string prefix_;
};
