// Runs artgen again into a fresh folder and compares every file with the build's resources:
// the same sources must give the same bytes (no clock, no unseeded noise, no stray memory).
#include "ResourceReaders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Artgen, RebuildingGivesTheSameBytes) {
    const std::string artgen = std::string(GR_BINARY_DIR) + "/bin/artgen";
    if (!fs::exists(artgen)) GTEST_SKIP() << "no artgen in this build (cross build)";
    fs::path out = fs::temp_directory_path() / ("artgen-rebuild-" + std::to_string(::getpid()));
    fs::remove_all(out);
    for (const char* group : {"stars", "scenes", "loose", "fonts", "tips", "effects", "music", "particles", "armatures"}) {
        std::string command = "\"" + artgen + "\" " + group + " \"" + GR_SOURCE_DIR + "/art\" \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> compared;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), out).generic_string();
        compared.push_back(rel);
        EXPECT_EQ(arttest::readBytes(e.path().string()), arttest::readBytes(arttest::resourcePath(rel))) << rel << " differs";
    }
    EXPECT_GT(compared.size(), 50u) << "artgen wrote almost nothing";
    fs::remove_all(out);
}
