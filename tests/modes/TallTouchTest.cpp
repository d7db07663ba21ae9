// On a tall frame the board keeps its place by the bottom edge, and a tap still lands where
// the pieces are drawn: for every mode and every cell, the runner's `cell R C` point, the
// cell-centre formula (origin + width / 2 + (col - 5) x 64 + 32, origin + 106 + row x 64 +
// 32), the drawn piece and the board's own hit test all agree, and a real tap there pops the
// group drawn under it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/app/Director.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Star.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/VisibleRect.h"
#include "tests/modes/ModeSession.h"

namespace {

class TallTouch : public ModeSession, public ::testing::WithParamInterface<std::tuple<const char*, eng::Size>> {
protected:
    const std::string mode() const { return std::get<0>(GetParam()); }
    void SetUp() override {
        ModeSession::SetUp();
        eng::Director::instance().setFrameSize(std::get<1>(GetParam()).width, std::get<1>(GetParam()).height);
    }
    // The board on screen, as every mode's screen exposes it.
    PlayableBoard* playable() const {
        if (auto* classic = dynamic_cast<GameSceneLayer*>(currentScreen())) return classic->getBoard();
        return board();
    }
    Star* star(int row, int col) const {
        if (auto* classic = dynamic_cast<GameSceneLayer*>(currentScreen()))
            return classic->getBoard() ? classic->getBoard()->getStar(row, col) : nullptr;
        return board() ? board()->getStar(row, col) : nullptr;
    }
    bool playableNow() const {
        if (auto* classic = dynamic_cast<GameSceneLayer*>(currentScreen()))
            return classic->getBoard() && classic->isTouchEnabled();
        return false;
    }
};

}  // namespace

TEST_P(TallTouch, ATapLandsOnTheCellDrawnThere) {
    if (mode() == "classic") {
        bootMenu();
        press("btn_main_start_bg");
        ASSERT_TRUE(waitFor([&] { return playableNow(); }, 10.f));
    } else {
        boot(mode());
        ASSERT_TRUE(waitUntilPlayable());
    }
    wait(1.5f);  // every piece has landed
    const eng::Rect visible = VisibleRect::getVisibleRect();
    ASSERT_GT(visible.size.height / visible.size.width, 1.6f) << "a tall frame";
    const VisibleArea area{visible.minX(), visible.minY(), visible.size.width, visible.size.height};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            eng::Vec2 runner;
            std::string problem;
            ASSERT_TRUE(RunnerHooks::boardCellCentre(row, col, runner, problem)) << problem;
            const eng::Vec2 formula(visible.minX() + visible.size.width * 0.5f + (col - 5) * 64.f + 32.f,
                                    visible.minY() + 106.f + row * 64.f + 32.f);
            EXPECT_EQ(runner, formula) << row << "," << col;
            Star* piece = star(row, col);
            ASSERT_NE(piece, nullptr) << row << "," << col;
            EXPECT_NEAR(piece->getPositionX(), formula.x, 0.01f) << row << "," << col;
            EXPECT_NEAR(piece->getPositionY(), formula.y, 0.01f) << row << "," << col;
            const TapCell tap = board_geometry::cellAt(area, formula.x, formula.y);
            EXPECT_TRUE(tap.inside && tap.row == row && tap.col == col) << row << "," << col;
            // The board's own hit test (what a hover preview and a click use) finds that cell.
            const GroupUnder group = playable()->groupAt(formula);
            bool found = false;
            for (const GridCell& cell : group.cells) found = found || (cell.row == row && cell.col == col);
            if (!group.cells.empty()) {
                EXPECT_TRUE(found) << row << "," << col;
            }
        }
    // A real tap at a group's drawn centre pops it: its pieces go.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            eng::Vec2 centre;
            std::string problem;
            ASSERT_TRUE(RunnerHooks::boardCellCentre(row, col, centre, problem));
            const GroupUnder group = playable()->groupAt(centre);
            if (group.cells.size() < 2) continue;
            Star* before = star(row, col);
            tap(centre);
            wait(0.6f);
            EXPECT_NE(star(row, col), before) << "the group at " << row << "," << col << " popped";
            return;
        }
    ADD_FAILURE() << "no group of two on the board";
}

INSTANTIATE_TEST_SUITE_P(ModesAndTallShapes, TallTouch,
                         ::testing::Combine(::testing::Values("classic", "step", "time"),
                                            ::testing::Values(eng::Size(450, 975), eng::Size(360, 840))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param).width)) + "x" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param).height));
                         });
