#pragma once
// The classic board: ten by ten pieces, the tap that picks a group or applies an item,
// the popping, the collapse, the end of a level and what follows it. What every mode plays
// alike lives in BoardPlay; this class adds what is classic alone: the deal or the restored
// board, the saved game, the score per pop, the level's settlement and the next level.
//
// The saved game (ClassicSave) is taken only at rest: when a board is dealt, whenever the
// board waits for a tap again, after an item recoloured it, and when a level ends (then it
// is the next level, dealt already, or no level to resume). Between a tap and its settling
// it stays what it was before the tap, and a bomb or lightning is paid at that settling.
//
// The board is an engine node but not a child of its screen; its pieces are. The screen
// keeps the board for its own lifetime and releases it before its children go.
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "game/board/BoardGrid.h"
#include "game/board/BoardPlay.h"
#include "game/board/ItemsPaidAtRest.h"
#include "game/board/PlayableBoard.h"
#include "game/board/SelectStar.h"
#include "game/board/TesselState.h"
#include "game/progress/ClassicSave.h"

class ClassicBoardEvents;
class Star;
class TesselState;

namespace eng {
class SpriteBatchNode;
}

class Tessel : public eng::Node, public PlayableBoard {
public:
    static constexpr int kRows = 10;
    static constexpr int kCols = 10;

    // Deals a new board, or restores the saved one when the preference "continue" is set.
    // Null when a part of the screen or the events are missing.
    static Tessel* create(const BoardScreen& screen, ClassicBoardEvents* events);
    Tessel();
    ~Tessel() override;
    using eng::Node::init;
    bool init(const BoardScreen& screen, ClassicBoardEvents* events);

    // --- called by the screen -----------------------------------------------------------
    void onUpdate(float dt) override;
    void onClick(eng::Vec2 point) override { play_.onClick(*this, point); }
    bool OnItemPaint(int row, int col, StarColor colour) override;
    void OnItemRefresh() override;

    // --- the tap and the items ----------------------------------------------------------
    void onSelect();
    void onBomb();
    void OnItemLightning(StarColor colour);

    // --- called by the states -----------------------------------------------------------
    void clearSelectStars(int points);
    // Selection entries still holding a piece; closes the screen's touch once for each.
    int getSelectStarLeftNum() { return play_.selectionLeft(); }
    void onReduce();
    int getLeftStarNum() const { return play_.pieceCount(); }
    void clearStarsOneByOne();
    // Every piece has landed (a restored board's at once, a deal's when its last row lands).
    bool isInitFinish() const;
    // The board is at rest waiting for a tap: it becomes the saved game, and the items used
    // since the last rest are paid.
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
    // Touch opens once nothing moves; see BoardPlay.
    void OnOpenTouch() { play_.openTouch(); }
    void OnCloseTouch() { play_.closeTouch(); }

    // --- queries ------------------------------------------------------------------------
    bool isLevelEnd() const { return toGrid().isLevelEnd(); }
    bool isGameOver() const;
    bool isNeedHoriAdjust() const { return toGrid().isNeedHoriAdjust(); }
    int getCheckEndCol() const { return toGrid().getCheckEndCol(); }
    void setScore(int score);
    void setHistoryScore(int score);

    // --- inspection (screens, tests, bots) ----------------------------------------------
    eng::Node* getScreenNode() const { return play_.screen().node; }
    Star* getStar(int row, int col) const { return play_.piece(row, col); }
    // The colours as last saved for the snapshot: taken from the grid after every
    // selection, item and collapse, but not while the leftovers of a level are cleared.
    StarColor getColorIndex(int row, int col) const { return saved_.colour(row, col); }
    const BoardGrid& savedColours() const { return saved_; }
    TesselState* getState() const;
    // The current state's kind; none before the first state is installed.
    std::optional<TesselState::Kind> stateKind() const;
    // Grows by one with every state installed, so observers can tell a re-entered state.
    unsigned getStateSerial() const { return play_.stateSerial(); }
    const std::vector<SelectStar>& getSelectStars() const { return play_.selection(); }
    float getElapsed() const { return elapsed_; }
    eng::SpriteBatchNode* getPieceBatch() const { return play_.pieceBatch(); }
    // The board as the rules see it; a piece's id is its current cell, row * 10 + col.
    const BoardGrid& toGrid() const { return play_.grid(); }
    // The group a tap at this design point would take, and its points; nothing is selected.
    GroupUnder groupAt(eng::Vec2 point) const override { return play_.groupAt(point); }
    const BoardPlay& playing() const override { return play_; }
    VisibleArea visibleArea() const { return BoardPlay::visibleArea(); }
    eng::Vec2 cellCentre(int row, int col) const { return BoardPlay::cellCentre(row, col); }

    // A saved game of `level` from `score` on a deal drawn now and not shown yet: the next
    // level once one is passed, or a lost level continued.
    static ClassicSave dealToCome(int level, int score);

private:
    void restoreSavedBoard();
    void keepColours() { saved_ = play_.grid(); }
    // The saved game as this board stands now: its colours, the level and score.
    ClassicSave gameAtRest() const;
    // The level has ended: the saved game becomes the next level, dealt, or none to resume.
    void saveSettledLevel(bool passed);
    bool waitsForTap() const;
    // Hands a chosen set to the elimination path: state change, notice, praise.
    void startItemElimination(const CellList& cells);
    void displayLevelPassWhenOnTarget();

    BoardPlay play_;
    ItemsPaidAtRest items_;  // what the taps see of the screen's item bar
    ClassicBoardEvents* events_ = nullptr;
    bool showLeftScore_ = false;
    BoardGrid saved_;
    float elapsed_ = 0.f;
};
