#pragma once
// What the pass-level and game-over states share: after a 0.5 s pause the leftover pieces
// go one per 0.1 s (top row first, right to left), the leftover bonus counts up on screen,
// and a short wait after the board is empty the state's own final step runs.
#include "game/board/TesselState.h"

class LevelEndState : public TesselState {
public:
    static constexpr float kPause = 0.5f;
    static constexpr float kEndWait = 0.3f;

    void enter() override;
    void execute(float dt) override;
    void exit() override;

    int getLeftAtEnter() const { return leftAtEnter_; }
    bool isFinished() const { return finished_; }
    int getStep() const { return step_; }

protected:
    explicit LevelEndState(Kind kind) : TesselState(kind) {}
    virtual void finalAction() = 0;

private:
    int leftAtEnter_ = 0;
    bool finished_ = false;
    int step_ = 0;
};
