#pragma once
// The side of the classic screen the board talks to. The screen implements it; the board
// holds it without owning it. Pieces, the continue popup and the next level's screen all
// hang off getScreenNode().
#include "game/board/GuiEventType.h"

namespace eng {
class Node;
}

class ClassicBoardScreen {
public:
    virtual ~ClassicBoardScreen() = default;

    // The screen's own node: the pieces' parent, the popups' parent, and what a level
    // change swaps out of the running scene.
    virtual eng::Node* getScreenNode() = 0;

    virtual void onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) = 0;

    // Effects.
    virtual void playflash(float x, float y, int colour) = 0;
    virtual void showFlyingScore(int row, int col, int points) = 0;
    virtual void displayLevelPass() = 0;
    virtual void CongratsOnNumBlocks(int count) = 0;
    virtual void displayLeftScore(int step) = 0;
    virtual void hideleftscore() = 0;
    virtual void hitCandy1() = 0;
    virtual void hitCandy2() = 0;

    // Touch input on the screen and its menu.
    virtual void OnOpenTouch() = 0;
    virtual void OnCloseTouch() = 0;

    // Armed items and what the board asks of the item bar.
    virtual bool getIsBombing() const = 0;
    virtual void setIsBombing(bool armed) = 0;
    virtual bool getIsPainting() const = 0;
    virtual void setIsPainting(bool armed) = 0;
    virtual bool getIsLightning() const = 0;
    virtual void setIsLightning(bool armed) = 0;
    virtual void useBomb() = 0;
    virtual void useLightning() = 0;
    virtual void displayInfo(int which) = 0;
    virtual void displayPainting(int row, int col, int colour) = 0;
};
