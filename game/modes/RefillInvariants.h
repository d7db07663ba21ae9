#pragma once
// Rules that hold after every frame of any step or time game, checked from outside the
// board so a test or a bot can run long games and stop at the first frame that breaks one.
// The points are counted independently: each pop of a group earns 10 * i + 5 for its i-th
// piece, so the score the screen pays must never pass that sum and must reach it once
// every flying number has landed.
#include <string>
#include <vector>

class RefillBoard;
class TesselStep;
class TesselTime;

class RefillInvariants {
public:
    // Starts watching a freshly built board.
    void attach(const RefillBoard& board);
    // Before each frame; a tap of that frame may come before it.
    void beforeFrame(const RefillBoard& board);
    // After the frame: every broken rule as a line of text, none when all hold.
    std::vector<std::string> afterFrame(const RefillBoard& board);

    // The sum of the points of every piece popped so far.
    int expectedScore() const { return expectedScore_; }
    int pops() const { return pops_; }
    // The moves (step) or the seconds (time) left after the last frame checked.
    int counter() const { return counter_; }

private:
    static int selectedLeft(const RefillBoard& board);
    // The moves (step) or the seconds (time) left.
    int counterOf(const RefillBoard& board) const;

    int expectedScore_ = 0;
    int pops_ = 0;
    int popsInGroup_ = 0;
    int selectedBefore_ = 0;
    unsigned serialBefore_ = 0;
    unsigned groupSerial_ = 0;
    int counter_ = 0;
    const TesselStep* step_ = nullptr;  // the board watched, as what it is
    const TesselTime* time_ = nullptr;
};
