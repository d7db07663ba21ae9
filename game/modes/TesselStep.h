#pragma once
// The step-mode board: the refilling board with 30 moves. Every group of two or more the
// player taps spends one; items spend none. The game ends once the moves are used up and
// the board has settled.
#include "game/modes/RefillBoard.h"

class StepBoardEvents;

class TesselStep : public RefillBoard {
public:
    static constexpr int kMoves = 30;
    static constexpr GameClass kGameClass = GameClass::Step;

    // Null when a part of the screen or the events are missing.
    static TesselStep* create(const BoardScreen& screen, StepBoardEvents* events);
    using eng::Node::init;
    bool init(const BoardScreen& screen, StepBoardEvents* events);

    bool isGameover() const override { return moves_ == 0; }
    int getMoves() const { return moves_; }

protected:
    PlayState* newState(RefillKind kind) override;
    GameClass gameClass() const override { return kGameClass; }
    int bestScore() const override;
    void keepBestScore(int score) override;
    void sendEvent(ModeHudEvent event, int value, unsigned extra) override;
    void onGroupChosen() override;

private:
    StepBoardEvents* events_ = nullptr;
    int moves_ = kMoves;
};
