#pragma once
// Rules that hold after every frame of any classic game, checked from outside the board
// so a test or a bot can run long random games and stop at the first frame that breaks
// one. The score is recomputed independently: each pop of a group earns 10 * i + 5 for
// its i-th piece, and a settled level adds 2000 - 20 * n^2 for n < 10 pieces left.
#include <optional>
#include <string>
#include <vector>

#include "game/board/TesselState.h"

class Tessel;

class BoardInvariants {
public:
    // Starts watching a freshly built board; its current score is the base.
    void attach(const Tessel& board);
    // Before each frame; taps and item uses of that frame may come before or after it.
    void beforeFrame(const Tessel& board);
    // After the frame: every broken rule as a line of text, none when all hold.
    std::vector<std::string> afterFrame(const Tessel& board);

    int expectedScore() const { return expectedScore_; }
    int levelsSettled() const { return levelsSettled_; }

    static int leftoverBonus(int piecesLeft);

private:
    int expectedScore_ = 0;
    std::optional<TesselState::Kind> kindBefore_;
    int piecesBefore_ = 0;
    unsigned serialBefore_ = 0;
    unsigned eliminateSerial_ = 0;
    int popsInGroup_ = 0;
    int levelsSettled_ = 0;
};
