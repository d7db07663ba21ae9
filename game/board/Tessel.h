#pragma once
// The classic board: ten by ten pieces, the tap that picks a group or applies an item,
// the popping, the collapse, the end of a level and what follows it. The rules
// themselves live in BoardGrid; this class keeps the pieces on screen in step with them,
// talks to its screen, and owns the current play state.
//
// The board is an engine node but not a child of its screen; its pieces are. The screen
// keeps the board for its own lifetime and releases it before its children go.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "game/board/PieceGrid.h"
#include "game/board/SelectStar.h"

class ClassicBoardScreen;
class Star;
class TesselState;

namespace eng {
class SpriteBatchNode;
}

class Tessel : public eng::Node {
public:
    static constexpr int kRows = 10;
    static constexpr int kCols = 10;

    // Deals a new board, or restores the saved one when the preference "continue" is set.
    // Null without a screen.
    static Tessel* create(ClassicBoardScreen* screen);
    Tessel();
    ~Tessel() override;
    using eng::Node::init;
    bool init(ClassicBoardScreen* screen);

    // --- called by the screen -----------------------------------------------------------
    void onUpdate(float dt);
    // A touch that began, in design coordinates.
    void onClick(eng::Vec2 point);
    void OnItemPaint(int row, int col, int colour);
    void OnItemRefresh();

    // --- the tap and the items ----------------------------------------------------------
    void onSelect();
    void onBomb();
    void OnItemLightning(int colour);

    // --- called by the states -----------------------------------------------------------
    void clearSelectStars(int points);
    // Selection entries still holding a piece; closes the screen's touch once for each.
    int getSelectStarLeftNum();
    void onReduce();
    int getLeftStarNum() const;
    void clearStarsOneByOne();
    bool isInitFinish() const;
    void setNumblocks();
    // Exits the current state and enters next; the replaced state is released only after
    // the call that triggered the change has returned (it is usually still executing).
    void changeState(TesselState* next);
    bool getIsOver() const { return showLeftScore_; }
    void displayScore(int step);
    void hideleftScore();
    void gotoNextLevel2();
    void gotoGoonLayer();
    void hitCandy1();
    void hitCandy2();
    void OnOpenTouch();
    void OnCloseTouch();

    // --- queries ------------------------------------------------------------------------
    bool isLevelEnd() const;
    bool isGameOver() const;
    bool isNeedHoriAdjust() const;
    int getCheckEndCol() const;
    void setScore(int score);
    void setHistoryScore(int score);

    // --- inspection (screens, tests, bots) ----------------------------------------------
    ClassicBoardScreen* getScreen() const { return screen_; }
    Star* getStar(int row, int col) const;
    // The colour mirror the snapshot is written from.
    int getColorIndex(int row, int col) const;
    TesselState* getState() const { return state_; }
    // Grows by one with every state installed, so observers can tell a re-entered state.
    unsigned getStateSerial() const { return stateSerial_; }
    const std::vector<SelectStar>& getSelectStars() const { return selection_; }
    float getElapsed() const { return elapsed_; }
    eng::SpriteBatchNode* getPieceBatch() const { return pieceBatch_; }
    // The pieces as a rules value; a piece's id is its current cell, row * 10 + col.
    BoardGrid toGrid() const;
    VisibleArea visibleArea() const;
    eng::Vec2 cellCentre(int row, int col) const;

private:
    void dealNewBoard();
    void restoreSavedBoard();
    void refreshColourGrid();
    // Hands a chosen set to the elimination path: state change, notice, praise.
    void startItemElimination(const CellList& cells);
    void removePiece(Star* piece);
    void releaseRetiredStates();
    eng::Node* screenNode() const;

    ClassicBoardScreen* screen_ = nullptr;
    PieceGrid pieces_;
    std::vector<SelectStar> selection_;
    SelectStar current_;
    SelectStar tap_;
    bool showLeftScore_ = false;
    int colourGrid_[kRows][kCols] = {};
    TesselState* state_ = nullptr;  // retained
    float elapsed_ = 0.f;
    eng::SpriteBatchNode* pieceBatch_ = nullptr;  // a child of this node

    std::vector<TesselState*> retired_;  // retained until the current call unwinds
    int callDepth_ = 0;
    unsigned stateSerial_ = 0;
};
