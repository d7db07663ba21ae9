// The window's two renderers draw the same picture: the game's own CPU renderer and OpenGL ES 2
// (Mesa's software rasteriser under Xvfb) agree within 3 per channel on every pixel of the real
// main menu at 720 x 1280, its mascots and gift boxes mid-animation, and of a classic board in
// motion (pieces falling, a burst, flying numbers). Both play the same script on the same
// virtual clock, so they draw the same frames of the same scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/io/ScratchFolder.h"
#include "hosts/desktop/tests/Screenshots.h"
#include "hosts/desktop/tests/VirtualDisplay.h"

namespace {

// Any group on the dealt board's bottom row pops: the taps after the first that took are
// ignored while it does.
const char kScript[] =
    "boot\n"
    "frames 200\n"
    "screenshot menu.png\n"
    "press btn_main_start_bg\n"
    "wait 8\n"
    "cell 0 0\nframes 1\ncell 0 1\nframes 1\ncell 0 2\nframes 1\n"
    "cell 0 3\nframes 1\ncell 0 4\nframes 1\ncell 0 5\n"
    "frames 10\n"
    "screenshot board.png\n"
    "frames 2\n"
    "screenshot board_later.png\n";

struct Drawn {
    shots::Picture menu, board, boardLater;
};

// The largest difference of any channel between the two pictures, and where.
struct Worst {
    int difference = 0, x = 0, y = 0;
};

Worst worstPixel(const shots::Picture& a, const shots::Picture& b) {
    Worst worst;
    for (int y = 0; y < a.image.height; ++y)
        for (int x = 0; x < a.image.width; ++x) {
            const int d = shots::distance(a.at(x, y), b.at(x, y));
            if (d > worst.difference) worst = {d, x, y};
        }
    return worst;
}

std::size_t colourCount(const shots::Picture& p) {
    std::set<uint32_t> colours;
    for (int y = 0; y < p.image.height; y += 3)
        for (int x = 0; x < p.image.width; x += 3) {
            const shots::Rgb c = p.at(x, y);
            colours.insert(static_cast<uint32_t>(c.r | c.g << 8 | c.b << 16));
        }
    return colours.size();
}

class RendererAgreement : public ::testing::Test {
protected:
    // Plays the script with the renderer; false (with the window's log) when it did not end well.
    bool draw(const std::string& renderer, Drawn& out, std::string& log) {
        const std::string folder = scratch_.file(renderer);
        std::system(("mkdir -p " + folder + "/data").c_str());
        std::ofstream(folder + "/walk.scn") << kScript;
        const std::string logFile = folder + "/log.txt";
        const std::string command = "cd " + folder + " && " + onVirtualDisplay("800x1400") + GR_DESKTOP_EXE +
                                    " --renderer " + renderer + " --frame 720x1280 --lang en --clock 1798027200" +
                                    " --data " + folder + "/data --script walk.scn --fast > " + logFile + " 2>&1";
        const int status = std::system(command.c_str());
        log = shots::slurp(logFile);
        if (status != 0) return false;
        auto menu = shots::loadPicture(folder + "/menu.png");
        auto board = shots::loadPicture(folder + "/board.png");
        auto later = shots::loadPicture(folder + "/board_later.png");
        if (!menu || !board || !later) return false;
        out = Drawn{std::move(*menu), std::move(*board), std::move(*later)};
        return true;
    }

    eng::ScratchFolder scratch_{"gr-renderer-agreement"};
};

}  // namespace

TEST_F(RendererAgreement, TheMenuAndABoardInMotionAreWithinThreePerChannelEverywhere) {
    ASSERT_TRUE(haveXvfbRun()) << "xvfb-run is not installed (scripts/deps.sh installs it)";
    ASSERT_TRUE(scratch_.ok());
    Drawn gl, soft;
    std::string log;
    ASSERT_TRUE(draw("gl", gl, log)) << log;
    ASSERT_TRUE(draw("software", soft, log)) << log;

    // What is compared is a real picture, and the board was caught moving.
    EXPECT_GT(colourCount(gl.menu), 500u) << "the menu looks blank";
    EXPECT_GT(worstPixel(gl.board, gl.boardLater).difference, 100) << "the board stood still";

    const struct {
        const char* name;
        const shots::Picture& gl;
        const shots::Picture& soft;
    } pictures[] = {{"menu", gl.menu, soft.menu}, {"board", gl.board, soft.board},
                    {"board two frames later", gl.boardLater, soft.boardLater}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.gl.image.width, 720);
        ASSERT_EQ(p.gl.image.height, 1280);
        ASSERT_EQ(p.soft.image.width, p.gl.image.width);
        ASSERT_EQ(p.soft.image.height, p.gl.image.height);
        const Worst worst = worstPixel(p.gl, p.soft);
        EXPECT_LE(worst.difference, 3) << "at (" << worst.x << ", " << worst.y << ")";
    }
}
