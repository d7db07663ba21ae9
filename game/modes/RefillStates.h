#pragma once
// The states of the step and the time boards: waiting for the deal to land, waiting for a
// tap (and re-settling every tenth of a second), popping a selection, and growing new
// pieces into the emptied cells. One set serves both modes: where the time board differs
// (its countdown starts when the deal has landed) it says so through the board.
#include "game/board/PlayState.h"

class RefillBoard;

class RefillState : public PlayState {
public:
    enum Kind { kInit = 0, kRunning = 1, kEliminate = 2, kSpawn = 3 };

    // What createAutoreleased calls; a state may be built without a board (it then idles).
    bool init(RefillBoard* board) {
        board_ = board;
        return true;
    }
    RefillBoard* getBoard() const { return board_; }

protected:
    explicit RefillState(int kind) : PlayState(kind) {}

    RefillBoard* board_ = nullptr;
    float accumulator_ = 0.f;
};

class RefillInitState : public RefillState {
public:
    static RefillInitState* create(RefillBoard* board);
    RefillInitState() : RefillState(kInit) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override;
};

class RefillRunningState : public RefillState {
public:
    static RefillRunningState* create(RefillBoard* board);
    RefillRunningState() : RefillState(kRunning) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override {}
};

class RefillEliminateState : public RefillState {
public:
    static RefillEliminateState* create(RefillBoard* board);
    RefillEliminateState() : RefillState(kEliminate) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override { popped_ = 0; }

    int getPopped() const { return popped_; }
    int getGroupSize() const { return groupSize_; }

private:
    float total_ = 0.f;
    int popped_ = 0;
    int groupSize_ = 0;
};

class RefillSpawnState : public RefillState {
public:
    static RefillSpawnState* create(RefillBoard* board);
    RefillSpawnState() : RefillState(kSpawn) {}
    void enter() override;
    void execute(float dt) override;
    void exit() override {}
};
