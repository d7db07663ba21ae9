/*
 * Plugs the classic mode into the shared factories, runner hooks and state dump.
 * registerClassicScreen only stores callbacks; no screen is built until one of them is called. The
 * dump sections and the cell locator find the current screen each time they run, so they hold no
 * pointer that a level change could leave stale. startClassicGame settles the progress first and
 * builds the scene after, because the screen reads that progress while it is being set up.
 */
#include "game/classic/ClassicRegistration.h"

#include <json/json.h>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "game/board/BoardDump.h"
#include "game/board/ClassicScreenFactories.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenFactories.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/StateDump.h"

namespace {

// Takes a plain int, so the default case covers a value that matches none of the TesselState
// constants.
const char* stateName(int kind) {
    switch (kind) {
        case TesselState::kInit: return "init";
        case TesselState::kRunning: return "running";
        case TesselState::kEliminate: return "eliminate";
        case TesselState::kPassLevel: return "passLevel";
        case TesselState::kGameOver: return "gameOver";
        default: return "unknown";
    }
}

GameSceneLayer* classicOnScreen() { return dynamic_cast<GameSceneLayer*>(currentScreen()); }

Json::Value boardSection() {
    GameSceneLayer* screen = classicOnScreen();
    Tessel* board = screen ? screen->getBoard() : nullptr;
    if (!board) return Json::Value::null;
    const TesselState* state = board->getState();
    // The grid as last saved for the snapshot, as the classic board has always shown it.
    return boardDump("Tessel", state, state ? stateName(state->getKind()) : "", board->savedColours(),
                     board->getSelectStars());
}

// The roles are the names GameSceneLayer::labelFor answers to. A null label drops its role from
// the object, so a reader must allow for missing keys.
Json::Value labelsSection() {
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

// The best play found for the level's board and the player's score on it (docs/headless.md).
Json::Value solverSection() {
    GameSceneLayer* screen = classicOnScreen();
    return screen ? screen->bestFoundLine().dump(getViveRazeManager()->getScore()) : Json::Value::null;
}

Json::Value armedSection() {
    GameSceneLayer* screen = classicOnScreen();
    return screen ? Json::Value(screen->getItemBar().armedName()) : Json::Value::null;
}

}  // namespace

// The resume or reset has to come before GameSceneLayer::scene(): its init reads the saved game,
// level and score to choose between an intro and a board shown at once.
void startClassicGame() {
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getSavedGame().inProgress) {
        // The saved game is the one truth of a level to resume, whatever another mode did
        // to the score since.
        progress->resumeSavedGame();
    } else {
        // With no saved game, buildBoard takes the current score as the level's start. A leftover
        // 1,470 would therefore make level 1 start from 1,470 instead of 0.
        progress->setScore(0);
        progress->setLevel(1);
    }
    store->setBoolForKey("isFirstTime", true);
    // A null scene leaves the running one in place, though the progress set above stays changed.
    if (eng::Scene* scene = GameSceneLayer::scene()) eng::Director::instance().replaceScene(scene);
}

void registerClassicScreen() {
    ClassicScreenFactories& board = ClassicScreenFactories::instance();
    // This factory returns the screen node alone, while makeClassicScene below returns a scene
    // already holding one.
    board.makeNextLevelScreen = []() -> eng::Node* { return GameSceneLayer::create(); };
    board.makeContinuePopup = []() -> eng::Node* { return Gameoverlayer::create(); };
    ScreenFactories::instance().makeClassicScene = [] { return GameSceneLayer::scene(); };

    RunnerHooks::setStartClassic(startClassicGame);
    RunnerHooks::setCellLocator("classic", [](int row, int col, eng::Vec2& centre) {
        GameSceneLayer* screen = classicOnScreen();
        Tessel* board = screen ? screen->getBoard() : nullptr;
        if (!board) return false;
        centre = board->cellCentre(row, col);
        return true;
    });

    StateDump& dump = StateDump::instance();
    // All four sections are registered under "classic". Their builders still check the screen
    // themselves and give null, or an empty object for the labels, when it is not the classic one.
    dump.addSection("board", boardSection, "classic");
    dump.addSection("labels", labelsSection, "classic");
    dump.addSection("armed", armedSection, "classic");
    dump.addSection("solver", solverSection, "classic");
}
