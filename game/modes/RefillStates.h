#pragma once
// The states of the step and the time boards, written once as templates over the board:
// waiting for the deal to land, waiting for a tap (and re-settling every tenth of a second),
// popping a selection, and growing new pieces into the emptied cells. Each mode names its
// instances (TesselStepState.h, TesselTimeState.h), so a state drives its own mode's board
// and only ever changes to a state of the same mode; where a mode differs, it specialises
// the one member that differs.
#include "engine/core/Ref.h"
#include "game/board/PlayState.h"
#include "game/board/PopTick.h"
#include "game/modes/RefillKind.h"
#include "game/progress/ViveRazeManager.h"

// The base of one mode's states: its kind, the board it drives (not owned) and the time
// accumulator of its 0.1 s steps.
template <typename Board>
class RefillState : public PlayState {
public:
    // What createAutoreleased calls; a state may be built without a board (it then idles).
    bool init(Board* board) {
        board_ = board;
        return true;
    }
    Board* getBoard() const { return board_; }

protected:
    explicit RefillState(RefillKind kind) : PlayState(kind) {}

    Board* board_ = nullptr;
    float accumulator_ = 0.f;
};

template <typename Board>
class RefillRunningState;

// Waits for the opening deal to land, touch closed.
template <typename Board>
class RefillInitState : public RefillState<Board> {
public:
    static RefillInitState* create(Board* board) { return eng::createAutoreleased<RefillInitState>(board); }
    RefillInitState() : RefillState<Board>(RefillKind::Init) {}
    void enter() override {
        if (this->board_) this->board_->OnCloseTouch();
    }
    void execute(float) override {
        Board* board = this->board_;
        if (board && board->isInitFinish()) board->changeState(RefillRunningState<Board>::create(board));
    }
    void exit() override {}
};

// Waits for a tap, re-settles every 0.1 s, and asks for the result once the moves or the
// seconds are used up.
template <typename Board>
class RefillRunningState : public RefillState<Board> {
public:
    static RefillRunningState* create(Board* board) { return eng::createAutoreleased<RefillRunningState>(board); }
    RefillRunningState() : RefillState<Board>(RefillKind::Running) {}
    void enter() override {
        Board* board = this->board_;
        if (!board) return;
        // Once the moves or the seconds are used up nothing more may be tapped, not even in
        // the frames before the result screen comes.
        if (!board->isGameover()) board->OnOpenTouch();
        getViveRazeManager()->setIntiating(false);
    }
    void execute(float dt) override {
        Board* board = this->board_;
        if (!board) return;
        // The re-settle replaces this state; the board is read again afterwards, which is
        // safe because a replaced state lives until the board call that replaced it returns.
        if (board_tick::due(this->accumulator_, dt) && board->getSelectStars().empty()) board->onReduce();
        if (board->isGameover()) {
            board->OnCloseTouch();
            board->gotoResultLayer();
        }
    }
    void exit() override {}
};

// Pops the selection one piece every 0.1 s; the board collapses after the last.
template <typename Board>
class RefillEliminateState : public RefillState<Board> {
public:
    static RefillEliminateState* create(Board* board) { return eng::createAutoreleased<RefillEliminateState>(board); }
    RefillEliminateState() : RefillState<Board>(RefillKind::Eliminate) {}
    void enter() override {
        if (this->board_) beginPopping(*this->board_, popped_, groupSize_);
    }
    void execute(float dt) override {
        if (!this->board_) return;
        total_ += dt;
        if (board_tick::due(this->accumulator_, dt)) popOneSelected(*this->board_, popped_, groupSize_);
    }
    void exit() override { popped_ = 0; }

    int getPopped() const { return popped_; }
    int getGroupSize() const { return groupSize_; }

private:
    float total_ = 0.f;
    int popped_ = 0;
    int groupSize_ = 0;
};

// Grows a new piece in every empty cell, touch closed, until every piece stands full size
// in its cell.
template <typename Board>
class RefillSpawnState : public RefillState<Board> {
public:
    static RefillSpawnState* create(Board* board) { return eng::createAutoreleased<RefillSpawnState>(board); }
    RefillSpawnState() : RefillState<Board>(RefillKind::Spawn) {}
    void enter() override {
        Board* board = this->board_;
        if (!board) return;
        board->OnCloseTouch();
        getViveRazeManager()->setIntiating(false);
        board->setSpawnStar();
    }
    void execute(float) override {
        Board* board = this->board_;
        if (board && board->isSpawnFinish()) board->changeState(RefillRunningState<Board>::create(board));
    }
    void exit() override {}
};

// A new state of the board's mode by its kind: what the board itself installs (the first
// state, a chosen group, the settle after a collapse).
template <typename Board>
PlayState* makeRefillState(Board* board, RefillKind kind) {
    switch (kind) {
        case RefillKind::Init: return RefillInitState<Board>::create(board);
        case RefillKind::Running: return RefillRunningState<Board>::create(board);
        case RefillKind::Eliminate: return RefillEliminateState<Board>::create(board);
        case RefillKind::Spawn: return RefillSpawnState<Board>::create(board);
    }
    return nullptr;
}
