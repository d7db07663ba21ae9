#pragma once
// The parts of a game screen every board talks to, whatever its mode. Each is what a screen
// piece already is: the item bar arms and pays for items, the score effects show pops and
// numbers, the mascots flinch, and the screen itself opens and closes touch. A board gets
// them together as a BoardScreen; what only one mode tells its screen lives in that mode's
// own event interface.
#include "game/nouns/ItemHint.h"
#include "game/nouns/StarColor.h"

namespace eng {
class Node;
}

// Touch input on the screen and its menu.
class BoardTouch {
public:
    virtual ~BoardTouch() = default;
    virtual void OnOpenTouch() = 0;
    virtual void OnCloseTouch() = 0;
};

// The short-lived pictures of a pop.
class BoardEffects {
public:
    virtual ~BoardEffects() = default;
    virtual void playflash(float x, float y, StarColor colour) = 0;
    virtual void showFlyingScore(int row, int col, int points) = 0;
    virtual void CongratsOnNumBlocks(int count) = 0;
};

class BoardMascots {
public:
    virtual ~BoardMascots() = default;
    virtual void hitCandy1() = 0;
    virtual void hitCandy2() = 0;
};

// The armed items, and what a tap with one armed asks of the item bar.
class BoardItems {
public:
    virtual ~BoardItems() = default;
    virtual bool getIsBombing() const = 0;
    virtual void setIsBombing(bool armed) = 0;
    virtual bool getIsPainting() const = 0;
    virtual void setIsPainting(bool armed) = 0;
    virtual bool getIsLightning() const = 0;
    virtual void setIsLightning(bool armed) = 0;
    virtual void useBomb() = 0;
    virtual void useLightning() = 0;
    virtual void displayInfo(ItemHint which) = 0;
    // Opens the colour picker over the tapped piece; the picker paints through the screen.
    virtual void displayPainting(int row, int col, StarColor colour) = 0;
};

struct BoardScreen {
    // The pieces' parent, and the node popups and screen swaps are made on.
    eng::Node* node = nullptr;
    BoardTouch* touch = nullptr;
    BoardEffects* effects = nullptr;
    BoardMascots* mascots = nullptr;
    BoardItems* items = nullptr;

    bool complete() const { return node && touch && effects && mascots && items; }
};
