#pragma once
// What the step and the time boards share: the classic rules on the shared board core, with
// every emptied cell refilled at once by a piece growing in place, points paid by the
// screen as each flying number lands, and the game ending on a counter instead of a level.
// TesselStep and TesselTime add their counter (moves or seconds), their game class, their
// best score and their own screen events; neither derives from the other or from Tessel.
//
// Like the classic board it is an engine node but not a child of its screen; its pieces are.
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "game/board/BoardPlay.h"
#include "game/board/PlayableBoard.h"
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/RefillKind.h"
#include "game/nouns/GameClass.h"

class PlayState;
class ResultRequest;
class Star;

namespace eng {
class SpriteBatchNode;
}

class RefillBoard : public eng::Node, public PlayableBoard {
public:
    static constexpr int kRows = BoardPlay::kRows;
    static constexpr int kCols = BoardPlay::kCols;
    // New pieces start as a speck and grow to full size in their own cell.
    static constexpr float kSpawnScale = 0.02f;

    ~RefillBoard() override;

    // --- called by the screen -----------------------------------------------------------
    void onUpdate(float dt) override;
    // Once the game is over nothing is taken: no tap, no item.
    void onClick(eng::Vec2 point) override;
    bool OnItemPaint(int row, int col, StarColor colour) override;
    void OnItemRefresh() override;
    // A flying number landed: the mode score becomes `score`.
    void setScore(int score);
    // A landing beat the best: the mode's best becomes `score`.
    void setHistoryScore(int score);

    // --- the tap and the items ----------------------------------------------------------
    void onSelect();
    void onBomb();
    void OnItemLightning(StarColor colour);

    // --- called by the states -----------------------------------------------------------
    void clearSelectStars(int points);
    int getSelectStarLeftNum() { return play_.selectionLeft(); }
    void onReduce();
    // Grows a new random piece in every empty cell; how many were made.
    int setSpawnStar();
    bool isMoveFinish() const { return play_.piecesAtRest(); }
    bool isSpawnFinish() const { return play_.piecesStill(); }
    // Every piece of the deal has landed. A cell whose piece could not be made counts as
    // landed, so such a board still starts (the refill tries that cell again).
    bool isInitFinish() const { return play_.piecesAtRest(); }
    void changeState(PlayState* next);
    // The moves or the seconds are used up.
    virtual bool isGameover() const = 0;
    void gotoResultLayer();
    void OnOpenTouch() { play_.openTouch(); }
    void OnCloseTouch() { play_.closeTouch(); }
    void hitCandy1() { play_.screen().mascots->hitCandy1(); }
    void hitCandy2() { play_.screen().mascots->hitCandy2(); }

    // --- inspection (screens, tests, bots) ----------------------------------------------
    eng::Node* getScreenNode() const { return play_.screen().node; }
    Star* getStar(int row, int col) const { return play_.piece(row, col); }
    int getLeftStarNum() const { return play_.pieceCount(); }
    const BoardGrid& toGrid() const { return play_.grid(); }
    PlayState* getState() const { return play_.state(); }
    // The current state's kind; none before the first state is installed.
    std::optional<RefillKind> stateKind() const;
    unsigned getStateSerial() const { return play_.stateSerial(); }
    const std::vector<SelectStar>& getSelectStars() const { return play_.selection(); }
    GroupUnder groupAt(eng::Vec2 point) const override { return play_.groupAt(point); }
    const BoardPlay& playing() const override { return play_; }
    eng::SpriteBatchNode* getPieceBatch() const { return play_.pieceBatch(); }
    eng::Vec2 cellCentre(int row, int col) const { return BoardPlay::cellCentre(row, col); }

protected:
    RefillBoard() = default;
    // The start of a game: art, the mode in the progress manager, a new deal falling in,
    // the first HUD values and the initial state. False without every part of a screen.
    bool initRefill(const BoardScreen& screen, ResultRequest* result);

    // What each mode says for itself.
    // A new state of this mode's own, of that kind: what the board installs itself (the
    // first state, a chosen group, the settle after a collapse).
    virtual PlayState* newState(RefillKind kind) = 0;
    virtual GameClass gameClass() const = 0;
    virtual int bestScore() const = 0;
    virtual void keepBestScore(int score) = 0;
    // The HUD events both modes send; each mode passes them on as its own event type.
    virtual void sendEvent(ModeHudEvent event, int value, unsigned extra) = 0;
    // A group of two or more was chosen by a tap (not by an item).
    virtual void onGroupChosen() {}
    // Runs every frame after the pieces moved, before the state.
    virtual void beforeStates(float) {}

private:
    // Hands a chosen set to the elimination path: state change, notice, praise.
    void startElimination(int size, int praiseFrom);

    BoardPlay play_;
    ResultRequest* result_ = nullptr;
    int pointsToPop_ = 0;  // of the selection still popping
    bool outcomeSent_ = false;
};
