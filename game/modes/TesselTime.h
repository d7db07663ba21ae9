#pragma once
// The time-mode board: the refilling board against a 60-second countdown, which starts
// once the opening deal has landed and runs in every state, but only while the screen
// delivers frames (not under the pause popup, not in the background). Groups cost nothing.
// The last five seconds beep; the game ends once the seconds are used up and the board has
// settled.
#include "game/modes/RefillBoard.h"

class TimeBoardEvents;

class TesselTime : public RefillBoard {
public:
    static constexpr int kSeconds = 60;
    static constexpr GameClass kGameClass = GameClass::Time;

    // Null when a part of the screen or the events are missing.
    static TesselTime* create(const BoardScreen& screen, TimeBoardEvents* events);
    using eng::Node::init;
    bool init(const BoardScreen& screen, TimeBoardEvents* events);

    bool isGameover() const override { return seconds_ == 0; }
    // Started by GameInitTimeState::exit, when the deal has landed.
    void setCountDownState(bool running) { countingDown_ = running; }

    int getSeconds() const { return seconds_; }
    bool isCountingDown() const { return countingDown_; }
    float getSecondFraction() const { return secondAccumulator_; }

protected:
    PlayState* newState(RefillKind kind) override;
    GameClass gameClass() const override { return kGameClass; }
    int bestScore() const override;
    void keepBestScore(int score) override;
    void sendEvent(ModeHudEvent event, int value, unsigned extra) override;
    void beforeStates(float dt) override;

private:
    TimeBoardEvents* events_ = nullptr;
    int seconds_ = kSeconds;
    bool countingDown_ = false;
    float secondAccumulator_ = 0.f;
};
