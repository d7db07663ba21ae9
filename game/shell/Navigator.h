#pragma once
// Every way from one screen to another. A screen asks to go to a destination by its name; which
// screen is built there is decided once, above every screen folder (game/app/GameNavigator), so
// no screen folder includes another and a test can stand in for any destination.
//
// This base goes nowhere: each destination logs one line saying it is not available and leaves
// the player where they are (false or null). The game's own navigator overrides them all.
#include <memory>

#include "game/nouns/ShopOpener.h"

namespace eng {
class Layer;
class Node;
class Scene;
}  // namespace eng

class Navigator {
public:
    virtual ~Navigator() = default;

    // --- full screens: the running scene is replaced from the next frame on -----------------
    virtual bool mainMenu();
    // What the menu's start button does: the saved level when one is waiting, otherwise a new
    // game at level 1.
    virtual bool classic();
    // A new game of the mode, as every way into one starts it (the menu's buttons, the pause
    // popups' restart, the result screen's replay).
    virtual bool step();
    virtual bool time();
    // The step or time game's result; `bestBefore` is the mode's best score before this game
    // (negative when unknown), which tells a tie from a new record.
    virtual bool result(int bestBefore);

    // --- in place, over or instead of a screen ------------------------------------------------
    // The classic screen of the next level takes the place of `finishedScreen` in the running
    // scene (the board moves on from inside its own update; the old screen lives until the
    // frame ends).
    virtual bool nextLevel(eng::Node* finishedScreen);
    // The continue offer over a lost classic board, at z-order 4; the popup, or null.
    virtual eng::Node* continueOffer(eng::Node* boardScreen);
    // The lost level again from the score it began with, once the continue is paid (by the
    // offer, or by the ad the shop showed for it).
    virtual bool continuedLevel();
    // The item shop over `parent` at z-order `z`; `opener` tells the shop who opened it.
    // The shop, or null.
    virtual eng::Layer* shop(eng::Node* parent, ShopOpener opener, int z = 4);
};

// The navigator of the game session (engine/app/Session.h); one that goes nowhere until the
// game's start-up hands its own over (a test may hand over another).
Navigator& navigator();
void useNavigator(std::unique_ptr<Navigator> navigator);

// What destinations do with the screens they build.
// A new scene holding the screen; null when there is no screen (its build failed).
eng::Scene* sceneHolding(eng::Node* screen);
// The scene replaces the running one from the next frame on; false, with a log line naming
// `what`, when there is none.
bool showScene(eng::Scene* scene, const char* what);
