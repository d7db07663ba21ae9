// The game as a player sees it: the desktop window walks through every screen and popup
// (tests/pictures/walk.scn) in each language, started in a landscape and in a tall window and
// each shot again in a window of another shape, and the screenshots are checked where it matters: the board's ten rows and
// every HUD box are there and unobstructed (their pixels are those of the pieces and plates
// the art draws), popup panels hold no see-through band, and the bars beside a letterboxed
// picture show the backdrop. All screenshots also land on a contact sheet in the build
// folder, for a person to look at.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "game/shell/Letterbox.h"
#include "hosts/desktop/tests/AtlasPixels.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"
#include "hosts/desktop/tests/WindowShots.h"

namespace fs = std::filesystem;

namespace {

using shots::Atlas;
using shots::composite;
using shots::distance;
using shots::loadPicture;
using shots::Mapping;
using shots::Picture;
using shots::rectOf;
using shots::Rgb;
using shots::slurp;

// A shot: its picture and the game's state when it was taken.
struct Shot {
    std::string name;
    Picture picture;
    Json::Value state;
};

// The bar's and the caption strip's frames for the mode on screen, in the language.
struct TopBarArt {
    std::string caption;
};
TopBarArt topBarArt(const std::string& screen, const std::string& language) {
    const std::string word = screen == "GameSceneStep" ? "word3" : screen == "GameSceneTime" ? "word2" : "word";
    return {"sprites-bg_game_topshow_" + word + (language == "zh" ? ".png" : "_2.png")};
}

const char* const kBoardShots[] = {"classic", "hover", "bomb_armed", "step", "time"};
const char* const kHudShots[] = {"classic", "hover", "level_pass", "step", "time"};
const char* const kPanelShots[] = {"help", "shop", "draw_free", "draw_paid", "gift", "pause", "continue", "step_pause"};
const char* const kTopBarBoxes[] = {"best", "score", "target", "stage", "moves", "seconds", "currency"};
const char* const kFaceBoxes[][2] = {{"bomb", "sprites-btn_bomb.png"},
                                     {"paint", "sprites-btn_brush.png"},
                                     {"refresh", "sprites-btn_refresh.png"},
                                     {"lightning", "sprites-btn_lightning.png"},
                                     {"pause", "sprites-game_stop.png"}};
const char* const kPieceFrames[] = {"", "red.png", "yellow.png", "green.png", "blue.png", "purple.png"};

// A language, the window's size at start and the size it is resized to for the second shot
// of every screen: started landscape, the game must still pick its portrait frame.
struct WalkCase {
    const char* language;
    const char* start;
    const char* second;
};

class PictureWalk : public WindowShots<WalkCase> {
protected:
    PictureWalk() : WindowShots("gr-pictures") {}
    void SetUp() override {
        WindowShots::SetUp();
        language_ = GetParam().language;
        frameArg_ = GetParam().start;
        secondArg_ = GetParam().second;
    }

    // The walk with every `shot NAME` spelt out, and the shot names in order (NAME at the
    // first size, NAME_second at the second).
    std::string expandWalk(std::vector<std::string>& shots) const {
        std::istringstream in(slurp(std::string(GR_SOURCE_DIR) + "/tests/pictures/walk.scn"));
        std::string line, out;
        while (std::getline(in, line)) {
            if (line.rfind("shot ", 0) != 0) {
                out += line + "\n";
                continue;
            }
            const std::string name = line.substr(5);
            shots.push_back(name);
            shots.push_back(name + "_second");
            out += "dump\nscreenshot " + name + ".png\nresize " + secondArg_ + "\nframes 2\ndump\nscreenshot " + name +
                   "_second.png\nresize " + frameArg_ + "\nframes 2\n";
        }
        return out;
    }

    // Plays the walk in a window under a virtual X server; the shots with their states.
    std::vector<Shot> play() {
        std::vector<std::string> names;
        const std::string script = folder_ + "/walk.scn";
        std::ofstream(script) << expandWalk(names);
        const std::string log = folder_ + "/log.txt";
        const std::string command = "cd " + folder_ + " && " + onVirtualDisplay("1280x1024") + GR_DESKTOP_EXE +
                                    " --script " + script + " --fast --frame " + frameArg_ + " --lang " + language_ +
                                    " --data " + folder_ + "/data --clock 1798027200 > " + log + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << slurp(log);
        const std::vector<Json::Value> dumps = shots::dumpsIn(slurp(log));
        EXPECT_EQ(dumps.size(), names.size()) << "a dump before every screenshot";
        std::vector<Shot> shots;
        for (std::size_t i = 0; i < names.size() && i < dumps.size(); ++i) {
            std::optional<Picture> picture = loadPicture(folder_ + "/" + names[i] + ".png");
            EXPECT_TRUE(picture.has_value()) << names[i];
            if (picture) shots.push_back({names[i], std::move(*picture), dumps[i]});
        }
        return shots;
    }

    static const Shot* find(const std::vector<Shot>& shots, const std::string& name) {
        for (const Shot& s : shots)
            if (s.name == name) return &s;
        return nullptr;
    }

    // Every piece's centre shows that piece's colour: all ten rows are there, nothing
    // covers them, and nothing has shifted them.
    void checkTenRows(const Shot& shot, const Atlas& stars) {
        const Mapping map(shot.state["view"], {static_cast<float>(shot.picture.image.width),
                                               static_cast<float>(shot.picture.image.height)});
        const Json::Value& grid = shot.state["board"]["grid"];
        ASSERT_EQ(grid.size(), 10u) << shot.name;
        int wrong = 0, rowsSeen = 0;
        for (int row = 0; row < 10; ++row) {
            bool seen = false;
            const std::string cells = grid[row].asString();
            for (int col = 0; col < 10 && col < static_cast<int>(cells.size()); ++col) {
                const int colour = cells[col] - '0';
                if (colour < 1 || colour > 5) continue;
                const eng::Rect v = map.visible;
                const eng::Vec2 centre(v.minX() + v.size.width * 0.5f + (col - 5) * 64.f + 32.f,
                                       v.minY() + 106.f + row * 64.f + 32.f);
                const eng::Vec2 at = map(centre);
                const eng::Size size = stars.size(kPieceFrames[colour]);
                // Three pixels across the centre, in the piece's own texels.
                const float half = 1.5f / map.pixelsPerUnit();
                const Rgb expected = composite({stars.mean(kPieceFrames[colour], size.width / 2, size.height / 2, half)});
                const Rgb found = shot.picture.around(at.x, at.y, 1);
                if (distance(found, expected) > 48) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << shot.name << ": cell (" << row << ", " << col << ") shows " << found.r << ","
                                      << found.g << "," << found.b << " for " << kPieceFrames[colour];
                } else {
                    seen = true;
                }
            }
            rowsSeen += seen;
        }
        EXPECT_EQ(rowsSeen, 10) << shot.name << ": rows with their pieces in sight";
    }

    // Each number box shows the bar's own plate at both ends (nothing covers it, nothing cut
    // it off), and each round button its face beside the centre.
    void checkHud(const Shot& shot, const Atlas& scenes) {
        const eng::Size window(static_cast<float>(shot.picture.image.width), static_cast<float>(shot.picture.image.height));
        const Mapping map(shot.state["view"], window);
        const Json::Value& hud = shot.state["hud"];
        ASSERT_TRUE(hud.isObject()) << shot.name;
        const TopBarArt art = topBarArt(shot.state["scene"].asString(), language_);
        ASSERT_TRUE(scenes.has(art.caption) && scenes.has("sprites-bar_top.png")) << art.caption;
        const float barScale = map.visible.size.width / 640.f;
        for (const char* name : kTopBarBoxes) {
            if (!hud.isMember(name)) continue;
            const eng::Rect box = rectOf(hud[name]);
            for (float along : {0.08f, 0.92f}) {
                const eng::Vec2 spot(box.minX() + box.size.width * along, box.midY());
                const eng::Vec2 at = map(spot);
                EXPECT_TRUE(map.box.contains(at)) << shot.name << ": " << name << " lies off the picture";
                const float tx = (spot.x - map.visible.minX()) / barScale, ty = (map.visible.maxY() - spot.y) / barScale;
                const Rgb expected =
                    composite({scenes.texel("sprites-bar_top.png", tx, ty), scenes.texel(art.caption, tx, ty)});
                const Rgb found = shot.picture.around(at.x, at.y, 1);
                EXPECT_LE(distance(found, expected), 40)
                    << shot.name << ": " << name << " at " << along << " shows " << found.r << "," << found.g << ","
                    << found.b << ", the plate is " << expected.r << "," << expected.g << "," << expected.b;
            }
        }
        for (const auto& face : kFaceBoxes) {
            if (!hud.isMember(face[0]) || !scenes.has(face[1])) continue;
            const eng::Rect box = rectOf(hud[face[0]]);
            const eng::Size size = scenes.size(face[1]);
            // Left of the centre, inside the face's round.
            const eng::Vec2 spot(box.midX() - box.size.width * 0.28f, box.midY());
            const float fx = size.width * 0.5f - size.width * 0.28f, fy = size.height * 0.5f;
            // Five pixels across, in the face's texels (the face is scaled to its box).
            const float half = 2.5f / (map.pixelsPerUnit() * box.size.width / size.width);
            const Rgb expected = composite({scenes.mean(face[1], fx, fy, half)});
            const eng::Vec2 at = map(spot);
            EXPECT_TRUE(map.box.contains(at)) << shot.name << ": " << face[0] << " lies off the picture";
            const Rgb found = shot.picture.around(at.x, at.y, 2);
            EXPECT_LE(distance(found, expected), 48) << shot.name << ": the " << face[0] << " button shows " << found.r
                                                     << "," << found.g << "," << found.b;
        }
    }

    // Down the panel's left rim, across the joins of its three parts, the colour never
    // breaks: a band where a stretched part sampled transparency would show the dimmed
    // screen beneath.
    void checkPanel(const Shot& shot) {
        const Json::Value& panel = shot.state["panel"];
        ASSERT_TRUE(panel.isObject()) << shot.name << ": no popup panel";
        const Mapping map(shot.state["view"], {static_cast<float>(shot.picture.image.width),
                                               static_cast<float>(shot.picture.image.height)});
        const eng::Rect box = rectOf(panel["box"]);
        // The rim: 19 of the panel picture's 560 pixels in from its left edge.
        const float x = box.minX() + box.size.width * (19.f / 560.f);
        const eng::Vec2 top = map({x, box.maxY() - box.size.height * 0.15f});
        const eng::Vec2 bottom = map({x, box.minY() + box.size.height * 0.15f});
        const Rgb rim = shot.picture.at(static_cast<int>(top.x), static_cast<int>((top.y + bottom.y) / 2));
        int broken = 0;
        for (int y = static_cast<int>(top.y); y <= static_cast<int>(bottom.y); ++y) {
            const Rgb c = shot.picture.at(static_cast<int>(top.x), y);
            if (distance(c, rim) > 36 && ++broken <= 3)
                ADD_FAILURE() << shot.name << ": the panel's rim breaks at y " << y << " (" << c.r << "," << c.g << ","
                              << c.b << " against " << rim.r << "," << rim.g << "," << rim.b << ")";
        }
        EXPECT_EQ(broken, 0) << shot.name;
    }

    // Beside a letterboxed picture the bars show the backdrop, not black.
    void checkBars(const Shot& shot) {
        const eng::Size window(static_cast<float>(shot.picture.image.width), static_cast<float>(shot.picture.image.height));
        const Mapping map(shot.state["view"], window);
        const eng::Rect area = map.box.area;
        if (area.minX() < 8.f && area.minY() < 8.f) return;  // the picture fills the window
        const eng::Vec2 spot = area.minX() >= 8.f ? eng::Vec2(area.minX() * 0.5f, window.height * 0.5f)
                                                  : eng::Vec2(window.width * 0.5f, area.minY() * 0.5f);
        const Rgb bar = shot.picture.around(spot.x, spot.y, 2);
        EXPECT_GT(bar.r + bar.g + bar.b, 120) << shot.name << ": the bars are black";
    }

    void writeContactSheet(const std::vector<Shot>& shots) const {
        // Half-size thumbnails, four to a row, on light grey, in the build folder; the legend
        // names them row by row.
        constexpr int kColumns = 4, kShrink = 2, kGap = 12;
        int cellW = 0, cellH = 0;
        for (const Shot& shot : shots) {
            cellW = std::max(cellW, shot.picture.image.width / kShrink + kGap);
            cellH = std::max(cellH, shot.picture.image.height / kShrink + kGap);
        }
        const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
        const int width = kColumns * cellW, height = rows * cellH;
        std::vector<uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 224);
        std::string legend;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const Picture& p = shots[i].picture;
            const int ox = static_cast<int>(i % kColumns) * cellW, oy = static_cast<int>(i / kColumns) * cellH;
            for (int y = 0; y < p.image.height / kShrink; ++y)
                for (int x = 0; x < p.image.width / kShrink; ++x) {
                    const Rgb c = p.around(x * kShrink + 0.5f, y * kShrink + 0.5f, 0);
                    uint8_t* out = &sheet[(static_cast<std::size_t>(oy + y) * width + ox + x) * 4];
                    out[0] = static_cast<uint8_t>(c.r);
                    out[1] = static_cast<uint8_t>(c.g);
                    out[2] = static_cast<uint8_t>(c.b);
                }
            legend += "row " + std::to_string(i / kColumns + 1) + ", picture " + std::to_string(i % kColumns + 1) + ": " +
                      shots[i].name + "\n";
        }
        for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
        const std::string folder = std::string(GR_BINARY_DIR) + "/pictures";
        fs::create_directories(folder);
        const std::string base = folder + "/contact_sheet_" + language_ + "_" + frameArg_;
        EXPECT_TRUE(eng::Image::writePng(base + ".png", width, height, sheet.data()));
        std::ofstream(base + ".txt") << legend;
        // And each picture at full size beside it.
        const fs::path full = fs::path(folder) / (language_ + "_" + frameArg_);
        fs::create_directories(full);
        for (const Shot& shot : shots) {
            std::error_code ignored;
            fs::copy_file(fs::path(folder_) / (shot.name + ".png"), full / (shot.name + ".png"),
                          fs::copy_options::overwrite_existing, ignored);
        }
    }

    std::string language_;
    std::string frameArg_;
    std::string secondArg_;
};

}  // namespace

TEST_P(PictureWalk, EveryScreenShowsItsBoardItsHudAndWholePanelsAtEveryShape) {
    const std::vector<Shot> shots = play();
    ASSERT_FALSE(shots.empty());
    const Atlas stars("stars.plist"), scenes("Scenes.plist");
    for (const char* base : kBoardShots)
        for (const std::string& name : {std::string(base), std::string(base) + "_second"}) {
            const Shot* shot = find(shots, name);
            ASSERT_NE(shot, nullptr) << name;
            checkTenRows(*shot, stars);
        }
    for (const char* base : kHudShots)
        for (const std::string& name : {std::string(base), std::string(base) + "_second"})
            if (const Shot* shot = find(shots, name)) checkHud(*shot, scenes);
    for (const char* base : kPanelShots)
        for (const std::string& name : {std::string(base), std::string(base) + "_second"})
            if (const Shot* shot = find(shots, name)) checkPanel(*shot);
    for (const Shot& shot : shots) checkBars(shot);
    // The walk reached the screens it names.
    const std::map<std::string, std::string> expectedScene = {
        {"menu", "MainSceneLayer"}, {"classic", "GameSceneLayer"}, {"step", "GameSceneStep"},
        {"time", "GameSceneTime"},  {"result", "Resultlayer"}};
    for (const auto& [shot, scene] : expectedScene) {
        const Shot* s = find(shots, shot);
        ASSERT_NE(s, nullptr) << shot;
        EXPECT_EQ(s->state["scene"].asString(), scene) << shot;
    }
    writeContactSheet(shots);
}

// Every screen in each language at 960x720 (landscape, letterboxed), 480x720 and 450x975
// (tall); the tall runs are resized to a 9:16 window and to a wide 16:9 one.
INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, PictureWalk,
                         ::testing::Values(WalkCase{"en", "960x720", "480x720"}, WalkCase{"en", "450x975", "540x960"},
                                           WalkCase{"zh", "960x720", "480x720"}, WalkCase{"zh", "450x975", "1280x720"}),
                         [](const auto& info) { return std::string(info.param.language) + "_" + info.param.start; });
