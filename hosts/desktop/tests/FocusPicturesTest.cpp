// The keys' focus as a player sees it: tests/pictures/keys.scn walks the menu, every popup,
// a board of each mode and the result in the window (CPU renderer), a key showing the focus
// before each shot, in both languages and three window shapes. Round the focused button or
// cell the ring's white line runs with its dark rim outside it, wherever it stands, and a
// touch takes it away; and the group under the cursor is ringed along each candy's own
// outline (a heart keeps its curves), not in a square round every candy alike.
#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/desktop/tests/AtlasPixels.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"
#include "hosts/desktop/tests/WindowShots.h"

namespace {

using shots::Atlas;
using shots::distance;
using shots::loadPicture;
using shots::Mapping;
using shots::Picture;
using shots::rectOf;
using shots::Rgb;
using shots::slurp;

struct FocusShot {
    std::string name;
    Picture picture;
    Json::Value state;
};

// The shots where nothing can take the keys' focus: the award card has nothing to press,
// and a touch has just hidden the cursor.
bool showsNoFocus(const std::string& shot) { return shot == "card" || shot == "cursor_hidden"; }

// A group of two, the cursor on the first candy: the highlight is checked on the second,
// which the cursor's ring does not cover.
struct GroupCase {
    const char* shot;
    const char* shape;
    int colour;
    int row, col;  // the second candy
};
const GroupCase kGroups[] = {
    {"cursor_hearts", "hearts", 1, 1, 1},
    {"cursor_balls", "balls", 4, 2, 1},
    {"cursor_diamonds", "diamonds", 5, 1, 3},
};
const char* const kPieces[] = {"", "red.png", "yellow.png", "green.png", "blue.png", "purple.png"};
const char* const kRings[] = {"", "red_glow.png", "yellow_glow.png", "green_glow.png", "blue_glow.png", "purple_glow.png"};
const Rgb kGold{255, 210, 63};

bool isWhite(Rgb c) { return c.r >= 215 && c.g >= 215 && c.b >= 215; }
bool isDark(Rgb c) { return c.r + c.g + c.b < 3 * 110; }

// A board cell's centre in design units (row 0 at the bottom).
eng::Vec2 cellCentre(const Mapping& map, int row, int col) {
    const eng::Rect& v = map.visible;
    return {v.minX() + v.size.width * 0.5f + static_cast<float>(col - 5) * 64.f + 32.f,
            v.minY() + 106.f + static_cast<float>(row) * 64.f + 32.f};
}

struct FocusCase {
    const char* language;
    const char* frame;
};

class FocusPictures : public WindowShots<FocusCase> {
protected:
    FocusPictures() : WindowShots("gr-focus") {}

    // Plays the walk in a window under a virtual X server; the shots with their states.
    std::vector<FocusShot> play() {
        std::istringstream in(slurp(std::string(GR_SOURCE_DIR) + "/tests/pictures/keys.scn"));
        std::string line, script;
        std::vector<std::string> names;
        while (std::getline(in, line)) {
            if (line.rfind("shot ", 0) != 0) {
                script += line + "\n";
                continue;
            }
            names.push_back(line.substr(5));
            script += "dump\nscreenshot " + names.back() + ".png\n";
        }
        std::ofstream(folder_ + "/keys.scn") << script;
        const std::string log = folder_ + "/log.txt";
        const std::string command = "cd " + folder_ + " && " + onVirtualDisplay("1024x1024") + GR_DESKTOP_EXE +
                                    " --script keys.scn --fast --renderer software --frame " + GetParam().frame +
                                    " --lang " + GetParam().language + " --data " + folder_ +
                                    "/data --clock 1798027200 > " + log + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << slurp(log);
        const std::vector<Json::Value> dumps = shots::dumpsIn(slurp(log));
        EXPECT_EQ(dumps.size(), names.size()) << "a dump before every screenshot";
        std::vector<FocusShot> out;
        const std::string people = std::string("focus/") + GetParam().language + "_" + GetParam().frame;
        for (std::size_t i = 0; i < names.size() && i < dumps.size(); ++i) {
            const std::string png = folder_ + "/" + names[i] + ".png";
            std::optional<Picture> picture = loadPicture(png);
            EXPECT_TRUE(picture.has_value()) << names[i];
            if (!picture) continue;
            keepForPeople(png, people, names[i]);
            out.push_back({names[i], std::move(*picture), dumps[i]});
        }
        return out;
    }

    static Mapping mappingOf(const FocusShot& shot) {
        return Mapping(shot.state["view"], {static_cast<float>(shot.picture.image.width),
                                            static_cast<float>(shot.picture.image.height)});
    }

    // Half-way along each side of the box: where the ring's white line runs (its centre line
    // lies on the box's edge), and the way out from it, across its dark rim.
    struct Side {
        eng::Vec2 line, out;
    };
    static std::vector<Side> sidesOf(const eng::Rect& box) {
        return {{{box.midX(), box.maxY()}, {0.f, 1.f}},
                {{box.midX(), box.minY()}, {0.f, -1.f}},
                {{box.minX(), box.midY()}, {-1.f, 0.f}},
                {{box.maxX(), box.midY()}, {1.f, 0.f}}};
    }
    // The darkest pixel from the line's outer edge a little way out: the rim that keeps the
    // white line clear on a light background (2 design units wide, a pixel or two here).
    static Rgb rimOutside(const FocusShot& shot, const Mapping& map, const Side& side) {
        Rgb darkest{255, 255, 255};
        for (float d = 2.5f; d <= 6.f; d += 0.25f) {
            const eng::Vec2 at = map({side.line.x + side.out.x * d, side.line.y + side.out.y * d});
            const Rgb c = shot.picture.around(at.x, at.y, 0);
            if (c.r + c.g + c.b < darkest.r + darkest.g + darkest.b) darkest = c;
        }
        return darkest;
    }

    void checkRings(const std::vector<FocusShot>& shots);
    void checkHighlight(const std::vector<FocusShot>& shots);

    static const FocusShot* find(const std::vector<FocusShot>& shots, const std::string& name) {
        for (const FocusShot& s : shots)
            if (s.name == name) return &s;
        return nullptr;
    }
};

// Round the focus, wherever it stands, the white line with its dark rim outside it; none
// where nothing has the focus, and where the cursor stood before a touch the line is gone.
void FocusPictures::checkRings(const std::vector<FocusShot>& shots) {
    for (const FocusShot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const Mapping map = mappingOf(shot);
        if (showsNoFocus(shot.name)) {
            EXPECT_TRUE(shot.state["focus"].isNull());
            EXPECT_TRUE(shot.state["focusRing"].isNull());
            continue;
        }
        const Json::Value& focus = shot.state["focus"];
        ASSERT_FALSE(focus.isNull()) << "a key shows the focus";
        ASSERT_TRUE(shot.state["focusRing"].isObject()) << "the ring is drawn";
        const eng::Rect box = rectOf(shot.state["focusRing"]["box"]);
        if (focus.isMember("row")) {
            // The cursor rings its own cell.
            const eng::Vec2 centre = cellCentre(map, focus["row"].asInt(), focus["col"].asInt());
            EXPECT_NEAR(box.midX(), centre.x, 1.f);
            EXPECT_NEAR(box.midY(), centre.y, 1.f);
        }
        for (const Side& side : sidesOf(box)) {
            const eng::Vec2 line = map(side.line);
            const Rgb white = shot.picture.around(line.x, line.y, 0), dark = rimOutside(shot, map, side);
            EXPECT_TRUE(isWhite(white)) << focus.toStyledString() << "the line at " << side.line.x << ","
                                        << side.line.y << " shows " << white.r << "," << white.g << "," << white.b;
            EXPECT_TRUE(isDark(dark)) << focus.toStyledString() << "outside the line at " << side.line.x << ","
                                      << side.line.y << " the darkest is " << dark.r << "," << dark.g << "," << dark.b;
        }
    }
    // Where the cursor stood before the touch, its line is gone.
    const FocusShot* before = find(shots, "cursor_diamonds");
    const FocusShot* after = find(shots, "cursor_hidden");
    ASSERT_TRUE(before && after && before->state["focusRing"].isObject());
    const Mapping map = mappingOf(*after);
    int white = 0;
    for (const Side& side : sidesOf(rectOf(before->state["focusRing"]["box"]))) {
        const eng::Vec2 at = map(side.line);
        white += isWhite(after->picture.around(at.x, at.y, 0));
    }
    EXPECT_LT(white, 2);
}

// The highlight of a group follows each candy's silhouette: gold just outside the candy's
// edge, none in the corners of its cell, where the old square frame stood.
void FocusPictures::checkHighlight(const std::vector<FocusShot>& shots) {
    const Atlas stars("stars.plist");
    for (const GroupCase& group : kGroups) {
        SCOPED_TRACE(group.shape);
        const FocusShot* shot = find(shots, group.shot);
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->state["hover"]["cells"].asInt(), 2);
        ASSERT_TRUE(stars.has(kRings[group.colour]) && stars.has(kPieces[group.colour]));
        const Mapping map = mappingOf(*shot);
        const eng::Size ring = stars.size(kRings[group.colour]);
        const eng::Size piece = stars.size(kPieces[group.colour]);
        const eng::Vec2 centre = cellCentre(map, group.row, group.col);
        // Every other texel of the ring's picture, laid over the candy's cell as the game draws it.
        int onRing = 0, ringShown = 0, inCorner = 0, cornerClear = 0;
        for (float ty = 1.f; ty < ring.height; ty += 2.f)
            for (float tx = 1.f; tx < ring.width; tx += 2.f) {
                const float px = tx - (ring.width - piece.width) * 0.5f, py = ty - (ring.height - piece.height) * 0.5f;
                const std::array<int, 4> ringTexel = stars.texel(kRings[group.colour], tx, ty);
                const int ringAlpha = ringTexel[3];
                const int pieceAlpha = stars.texel(kPieces[group.colour], px, py)[3];
                const eng::Vec2 at = map({centre.x - ring.width * 0.5f + tx, centre.y + ring.height * 0.5f - ty});
                const Rgb found = shot->picture.around(at.x, at.y, 0);
                // Just outside the candy's own edge: the outline's gold (its dark rim round
                // it aside).
                const bool gold = distance(shots::composite({ringTexel}), kGold) <= 24;
                if (ringAlpha > 240 && gold && pieceAlpha < 10) {
                    ++onRing;
                    ringShown += distance(found, kGold) <= 70;
                }
                // In the cell's square but off the candy and its outline (the corners of a
                // heart's or a ball's square): where a square frame would lie.
                const bool inCell = px >= 2.f && py >= 2.f && px < piece.width - 2.f && py < piece.height - 2.f;
                if (inCell && ringAlpha == 0 && pieceAlpha == 0) {
                    ++inCorner;
                    cornerClear += distance(found, kGold) > 90;
                }
            }
        ASSERT_GT(onRing, 20);
        ASSERT_GT(inCorner, 5);
        EXPECT_GE(ringShown * 10, onRing * 9) << ringShown << " of " << onRing << " outline spots are gold";
        EXPECT_GE(cornerClear * 10, inCorner * 9) << inCorner - cornerClear << " of " << inCorner
                                                  << " corner spots are gold";
    }
}

TEST_P(FocusPictures, TheRingMarksEveryFocusAndTheHighlightKeepsEachCandysShape) {
    const std::vector<FocusShot> shots = play();
    ASSERT_FALSE(shots.empty());
    checkRings(shots);
    checkHighlight(shots);
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusPictures,
                         ::testing::Values(FocusCase{"en", "480x720"}, FocusCase{"zh", "480x720"},
                                           FocusCase{"en", "640x960"}, FocusCase{"zh", "640x960"},
                                           FocusCase{"en", "450x975"}, FocusCase{"zh", "450x975"}),
                         [](const ::testing::TestParamInfo<FocusCase>& i) {
                             std::string name = std::string(i.param.language) + "_" + i.param.frame;
                             for (char& c : name)
                                 if (c == 'x') c = '_';
                             return name;
                         });

}  // namespace
