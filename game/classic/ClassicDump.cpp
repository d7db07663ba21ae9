/*
 * Reads the classic screen's live state into JSON sections and maps a board cell to a point. Each
 * public function looks the current screen up again through classicOnScreen and keeps nothing
 * between calls, so a screen replaced at the next level is picked up by itself. The board and cell
 * functions also need the screen's Tessel, which can be null even while the screen is there.
 */
#include "game/classic/ClassicDump.h"

#include "engine/scene/Label.h"
#include "game/board/BoardDump.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"

namespace {

const char* stateName(TesselState::Kind kind) {
    switch (kind) {
        case TesselState::Kind::Init: return "init";
        case TesselState::Kind::Running: return "running";
        case TesselState::Kind::Eliminate: return "eliminate";
        case TesselState::Kind::PassLevel: return "passLevel";
        case TesselState::Kind::GameOver: return "gameOver";
    }
    return "unknown";
}

// The cast gives null both for no screen and for another mode's screen, so callers need a single
// test.
GameSceneLayer* classicOnScreen() { return dynamic_cast<GameSceneLayer*>(currentScreen()); }

}  // namespace

Json::Value classicBoardSection() {
    GameSceneLayer* screen = classicOnScreen();
    Tessel* board = screen ? screen->getBoard() : nullptr;
    if (!board) return Json::Value::null;
    const TesselState* state = board->getState();
    // The grid as last saved for the snapshot, as the classic board has always shown it.
    return boardDump("Tessel", state, state ? stateName(state->getKind()) : "", board->savedColours(),
                     board->getSelectStars());
}

// Without a classic screen this gives an empty object, where the other sections give null. A role
// whose label was not built is left out, not written as an empty string.
Json::Value classicLabelsSection() {
    Json::Value out(Json::objectValue);
    GameSceneLayer* screen = classicOnScreen();
    if (!screen) return out;
    for (const char* role : {"score", "best", "stage", "target", "currency", "info", "bombs", "paints", "refreshes",
                             "lightnings", "bonus1", "bonus2"}) {
        eng::Label* label = screen->labelFor(role);
        if (label) out[role] = label->getString();
    }
    return out;
}

Json::Value classicArmedSection() {
    GameSceneLayer* screen = classicOnScreen();
    return screen ? Json::Value(screen->getItemBar().armedName()) : Json::Value::null;
}

Json::Value classicSolverSection() {
    GameSceneLayer* screen = classicOnScreen();
    return screen ? screen->bestFoundLine().dump(getViveRazeManager()->getScore()) : Json::Value::null;
}

// On false, centre keeps whatever the caller had in it. The row and column go to the board
// unchecked.
bool classicCellCentre(int row, int col, eng::Vec2& centre) {
    GameSceneLayer* screen = classicOnScreen();
    Tessel* board = screen ? screen->getBoard() : nullptr;
    if (!board) return false;
    centre = board->cellCentre(row, col);
    return true;
}
