/*
 * Supplies the shared mode screen with what is particular to the step mode: its settings, board,
 * pause popup, picker and spoken line. init passes the settings to initMode, and the board gets
 * this screen as the receiver of its events.
 */
#include "game/modes/GameSceneStep.h"

#include "game/access/Spoken.h"
#include "game/modes/Pauselayerstep.h"
#include "game/modes/Shadelayerstep.h"
#include "game/modes/TesselStep.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"

namespace {
// The history score is a lambda, so the progress manager is asked when it is called, not during
// static initialisation.
const ModeScreen::Mode kStepMode{
    {"bg_game_topshow_word3", "sprites-bg_game_topshow_word3.png", "sprites-bg_game_topshow_word3_2.png", "moves"},
    "up3",
    "game_scene_step_mode",
    TesselStep::kMoves,
    [] { return getViveRazeManager()->getHistoryStepScore(); },
    "goal_moves",
};
}  // namespace

GameSceneStep* GameSceneStep::create() { return eng::createAutoreleased<GameSceneStep>(); }

eng::Scene* GameSceneStep::scene() { return sceneHolding(create()); }

bool GameSceneStep::init() { return initMode(kStepMode); }

RefillBoard* GameSceneStep::makeBoard() { return TesselStep::create(boardScreen(), this); }

// The unchecked cast holds because makeBoard creates a TesselStep.
TesselStep* GameSceneStep::getStepBoard() const { return static_cast<TesselStep*>(getBoard()); }

eng::Node* GameSceneStep::makePausePopup() { return Pauselayerstep::create(); }

eng::Node* GameSceneStep::makePicker(int row, int col, StarColor colour) {
    return Shadelayerstep::create(this, row, col, colour);
}

// One move left has its own wording; 0 or 12 moves use the general line.
std::string GameSceneStep::spokenStanding() const {
    const int moves = counter();
    return Spoken::words().line(moves == 1 ? "standing_step_one" : "standing_step",
                                {std::to_string(scoreToCome()), std::to_string(moves)});
}
