/*
 * Builds the dump sections from whatever screen is on show, found afresh on each call. A cast
 * picks the kind: a running game is read through ModeScreen and its RefillBoard, a finished one
 * through Resultlayer, so the board and result sections come from different screens. A failed cast
 * gives null or false, which lets the caller ask at any moment.
 */
#include "game/modes/ModeDump.h"

#include "game/board/BoardDump.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillKind.h"
#include "game/modes/Resultlayer.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "game/shell/ScreenRoles.h"

namespace {

ModeScreen* modeOnScreen() { return dynamic_cast<ModeScreen*>(currentScreen()); }

const char* stateName(RefillKind kind) {
    switch (kind) {
        case RefillKind::Init: return "init";
        case RefillKind::Running: return "running";
        case RefillKind::Eliminate: return "eliminate";
        case RefillKind::Spawn: return "spawn";
    }
    return "unknown";
}

}  // namespace

Json::Value modeBoardSection() {
    ModeScreen* screen = modeOnScreen();
    RefillBoard* board = screen ? screen->getBoard() : nullptr;
    if (!board) return Json::Value::null;
    const PlayState* state = board->getState();
    auto* step = dynamic_cast<TesselStep*>(board);
    // The state is tested before stateKind() is dereferenced, because that optional is empty
    // exactly when no state is installed; the name is then an empty string.
    Json::Value out = boardDump(step ? "TesselStep" : "TesselTime", state, state ? stateName(*board->stateKind()) : "",
                                board->toGrid(), board->getSelectStars());
    if (step) {
        out["moves"] = step->getMoves();
    } else if (auto* time = dynamic_cast<TesselTime*>(board)) {
        out["seconds"] = time->getSeconds();
        out["countdown"] = time->isCountingDown();
    }
    // The screen needs no test of its own here: a board was found, and it can only come from a
    // screen.
    out["resultRequested"] = screen->isResultRequested();
    return out;
}

Json::Value modeArmedSection() {
    ModeScreen* screen = modeOnScreen();
    return screen ? Json::Value(screen->getItemBar().armedName()) : Json::Value::null;
}

Json::Value resultSection() {
    auto* result = dynamic_cast<Resultlayer*>(currentScreen());
    if (!result) return Json::Value::null;
    Json::Value out(Json::objectValue);
    out["mode"] = result->getMode() == TesselTime::kGameClass ? "time" : "step";
    out["score"] = result->getScore();
    out["rewards"] = result->getRewardCount();
    out["rewardsShown"] = result->getRewardsShown();
    out["buttons"] = result->buttonsEnabled();
    out["best"] = result->getBestScore();
    out["newBest"] = result->isNewBest();
    return out;
}

// On false, `centre` keeps the value the caller passed in.
bool modeCellCentre(int row, int col, eng::Vec2& centre) {
    ModeScreen* screen = modeOnScreen();
    if (!screen || !screen->getBoard()) return false;
    centre = screen->getBoard()->cellCentre(row, col);
    return true;
}
