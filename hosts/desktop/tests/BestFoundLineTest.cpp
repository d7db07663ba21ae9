// The line a classic level's end shows ("Best found on this board: 3,090 — you scored 3,050"),
// as a player sees it: the desktop window (the game's own CPU renderer under a virtual X
// server) plays a level to its pass and one to its continue offer, the search's result waited
// for, in both languages at 2:3 in two sizes and at a tall phone shape. Each ending is played
// again with the line turned off, and the two screenshots are compared: the pixels that
// differ are the line. They must lie in the box the dump gives for it, span it, and be drawn
// at full strength; and in the shot without the line that box, and a margin round it, shows
// only what lies behind the line (the screen's backdrop, or the panel's plain card), so the
// line covers no border, button, corner dot or other text, and nothing covers it. The
// screenshots land in the build folder for a person to look at.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hosts/desktop/tests/Backdrop.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"
#include "hosts/desktop/tests/WindowShots.h"

namespace fs = std::filesystem;
using shots::Mapping;
using shots::Picture;
using shots::rectOf;
using shots::Rgb;

namespace {

// Two runs of the same script draw the same pixels: anything above this is the line.
constexpr int kChanged = 8;
// Round the line's box, in design units, nothing else may be drawn either.
constexpr float kClearance = 4.f;

// Level 1 (asks 1000) or 3 (asks 4500) from 990, on one board: two reds over each other at
// the left, two greens, two reds at the right. The script pops the left reds, the greens,
// the right reds: 3,050 with the board cleared; the greens first join four reds, for 3,090.
std::string endingScript(int level, double settle) {
    std::string s = "pref curScore 990\npref LevelStartScore 0\npref curlevel " + std::to_string(level) + "\nsnapshot\n";
    for (int row = 0; row < 8; ++row) s += "0000000000\n";
    s += "1001000000\n1221000000\nboot\nwait 1.5\n";
    for (int tap = 0; tap < 3; ++tap) s += "cell 0 0\nwait 1\n";
    s += "wait " + std::to_string(settle) + "\ndump\nscreenshot end.png\n";
    return s;
}

struct Ending {
    const char* name;
    int level;
    double settle;  // seconds after the last pop's second: the lines, or the offer, are up
    bool inPopup;
};
const Ending kEndings[] = {{"pass", 1, 0.5, false}, {"continue", 3, 5.0, true}};

const std::map<std::string, std::string> kLine = {
    {"en", "Best found on this board: 3,090 — you scored 3,050"},
    {"zh", "本盘找到的最佳：3,090 — 你的得分 3,050"},
};

struct LineCase {
    const char* language;
    int width, height;
};

// A shot and the state it was taken in.
struct Shot {
    Picture picture;
    Json::Value state;
};

// A rectangle of screenshot pixels, inclusive.
struct PixelBox {
    int left, top, right, bottom;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

PixelBox pixelsOf(const eng::Rect& design, const Mapping& map, float grow) {
    const eng::Vec2 topLeft = map({design.minX() - grow, design.maxY() + grow});
    const eng::Vec2 bottomRight = map({design.maxX() + grow, design.minY() - grow});
    return {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
            static_cast<int>(std::ceil(bottomRight.x)) - 1, static_cast<int>(std::ceil(bottomRight.y)) - 1};
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The colour most pixels of the box show (channels in steps of 4): a plain card's colour.
Rgb commonColour(const Picture& shot, const PixelBox& box) {
    std::map<int, int> counts;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const Rgb c = shot.at(x, y);
            ++counts[(c.r / 4) << 16 | (c.g / 4) << 8 | (c.b / 4)];
        }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    const int key = most->first;
    return {(key >> 16) * 4 + 2, ((key >> 8) & 255) * 4 + 2, (key & 255) * 4 + 2};
}

class BestFoundLines : public WindowShots<LineCase> {
protected:
    BestFoundLines() : WindowShots("gr-bestfound") {}

    // Plays the ending in a window of the case's size, with the line (its search small and
    // waited for, so the line always comes) or without it; the shot, kept for people as NAME.
    std::optional<Shot> play(const Ending& ending, bool withLine, const std::string& name) {
        const LineCase& c = GetParam();
        const std::string run = folder_ + "/" + name;
        fs::create_directories(run);
        std::ofstream(run + "/end.scn") << endingScript(ending.level, ending.settle);
        std::ofstream(run + "/settings.json")
            << (withLine ? R"({"best_found_nodes": "20000", "best_found_wait": "true"})" : R"({"best_found_nodes": "0"})");
        const std::string log = run + "/log.txt";
        const std::string command = "cd " + run + " && " + onVirtualDisplay("1280x1024") + GR_DESKTOP_EXE +
                                    " --script end.scn --fast --renderer software --frame " +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) + " --lang " +
                                    c.language + " --data data --settings settings.json --start classic" +
                                    " --clock 1798027200 > " + log + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << shots::slurp(log);
        const std::vector<Json::Value> dumps = shots::dumpsIn(shots::slurp(log));
        std::optional<Picture> picture = shots::loadPicture(run + "/end.png");
        EXPECT_EQ(dumps.size(), 1u) << name;
        EXPECT_TRUE(picture.has_value()) << name;
        if (dumps.size() != 1 || !picture) return std::nullopt;
        keepForPeople(run + "/end.png",
                      "best_found_" + std::string(c.language) + "_" + std::to_string(c.width) + "x" +
                          std::to_string(c.height),
                      name);
        return Shot{std::move(*picture), dumps[0]};
    }
};

}  // namespace

TEST_P(BestFoundLines, TheLevelsEndShowsTheLineWholeAndClearOfEverythingElse) {
    const LineCase& c = GetParam();
    std::optional<Picture> backdrop = shots::loadPicture(std::string(GR_RESOURCE_DIR) + "/" +
                                                         shots::backdropOf("GameSceneLayer").picture);
    ASSERT_TRUE(backdrop.has_value());
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        const std::optional<Shot> with = play(ending, true, ending.name);
        const std::optional<Shot> without = play(ending, false, std::string(ending.name) + "_without_line");
        ASSERT_TRUE(with && without);
        ASSERT_EQ(with->picture.image.width, c.width) << "the frame fills the window";

        // The ending the script meant, the line's text in the language, and where it is.
        const Json::Value& state = with->state;
        EXPECT_EQ(state["scene"].asString(), "GameSceneLayer");
        EXPECT_EQ(state["popups"].size(), ending.inPopup ? 1u : 0u) << state["popups"];
        EXPECT_EQ(state["labels"]["best_found"].asString(), kLine.at(c.language));
        EXPECT_TRUE(state["solver"]["shown"].asBool());
        EXPECT_FALSE(without->state["solver"]["shown"].asBool());
        EXPECT_FALSE(without->state["labels"].isMember("best_found"));
        ASSERT_TRUE(state["solver"]["box"].isArray()) << state["solver"];
        const eng::Rect line = rectOf(state["solver"]["box"]);
        const eng::Rect visible = rectOf(state["view"]["visible"]);
        EXPECT_TRUE(inside(line, visible)) << "the line lies off the frame";
        if (ending.inPopup) {
            ASSERT_TRUE(state["panel"].isObject());
            EXPECT_TRUE(inside(line, rectOf(state["panel"]["box"]))) << "the line lies off the offer's panel";
        }

        const Mapping map(state["view"], {static_cast<float>(c.width), static_cast<float>(c.height)});
        const PixelBox box = pixelsOf(line, map, 0.f);
        const PixelBox slack = pixelsOf(line, map, 2.f / map.pixelsPerUnit());
        ASSERT_GE(box.left, 0);
        ASSERT_GE(box.top, 0);
        ASSERT_LT(box.right, c.width);
        ASSERT_LT(box.bottom, c.height);

        // The line is what differs, drawn in its box, across it and at full strength.
        const Picture& shot = with->picture;
        const Picture& plain = without->picture;
        int changed = 0, outside = 0, strongest = 0;
        PixelBox ink{c.width, c.height, -1, -1};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int d = shots::distance(shot.at(x, y), plain.at(x, y));
                if (d <= kChanged) continue;
                ++changed;
                strongest = std::max(strongest, d);
                if (!slack.contains(x, y)) {
                    if (++outside <= 3) ADD_FAILURE() << "a change outside the line's box at " << x << "," << y;
                    continue;
                }
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
            }
        EXPECT_EQ(outside, 0) << "pixels changed beyond the line's box";
        ASSERT_GT(changed, 0) << "the line is not drawn";
        EXPECT_GE(ink.width(), box.width() * 0.9) << "the line's letters do not span its box";
        EXPECT_GE(ink.height(), box.height() * 0.5) << "the line's letters do not fill its box";
        EXPECT_GE(strongest, 128) << "the line is drawn faint, or under something";

        // Without the line its place, and a margin round it, shows only what lies behind it.
        const PixelBox around = pixelsOf(line, map, kClearance);
        const shots::BackdropSampler screen(*backdrop, state["view"], shots::backdropOf("GameSceneLayer").overfill);
        const Rgb card = commonColour(plain, around);
        int content = 0;
        for (int y = around.top; y <= around.bottom; ++y)
            for (int x = around.left; x <= around.right; ++x) {
                const Rgb behind = ending.inPopup ? card : screen.at(x, y);
                const Rgb found = plain.at(x, y);
                if (shots::distance(found, behind) <= shots::kContentTolerance) continue;
                if (++content <= 3)
                    ADD_FAILURE() << "something under the line's place at " << x << "," << y << ": " << found.r << ","
                                  << found.g << "," << found.b << " where " << behind.r << "," << behind.g << ","
                                  << behind.b << " lies behind";
            }
        std::printf("%s %dx%d %s: line box %d,%d..%d,%d, letters %d,%d..%d,%d, %d pixels changed, %d covered\n",
                    c.language, c.width, c.height, ending.name, box.left, box.top, box.right, box.bottom, ink.left,
                    ink.top, ink.right, ink.bottom, changed, content);
        EXPECT_EQ(content, 0) << "the line's place is not clear";
    }
}

// 2:3 at two sizes and a tall phone shape, in each language.
INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, BestFoundLines,
                         ::testing::Values(LineCase{"en", 640, 960}, LineCase{"zh", 640, 960}, LineCase{"en", 480, 720},
                                           LineCase{"zh", 480, 720}, LineCase{"en", 450, 975},
                                           LineCase{"zh", 450, 975}),
                         [](const auto& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
