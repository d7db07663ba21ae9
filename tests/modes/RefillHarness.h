#pragma once
// A step or time board on the recording screen, driven one frame at a time, with the same
// private store and code-made piece frames as the classic board tests.
#include <string>
#include <vector>

#include "game/modes/RefillBoard.h"
#include "game/modes/TesselStepState.h"
#include "game/modes/TesselTimeState.h"
#include "game/modes/TesselStep.h"
#include "game/modes/TesselTime.h"
#include "tests/board/BoardHarness.h"
#include "tests/modes/ModeBoards.h"

class RefillTest : public BoardTest {
protected:
    void TearDown() override {
        board_.reset();
        BoardTest::TearDown();
    }

    TesselStep* startStep(long seed = 7) {
        srand48(seed);
        TesselStep* b = TesselStep::create(screen->links(), screen.get());
        board_ = b;
        eng::AutoreleasePool::instance().drain();
        return b;
    }
    TesselTime* startTime(long seed = 7) {
        srand48(seed);
        TesselTime* b = TesselTime::create(screen->links(), screen.get());
        board_ = b;
        eng::AutoreleasePool::instance().drain();
        return b;
    }
    RefillBoard* refill() const { return board_.get(); }
    std::optional<RefillKind> kind() const { return board_ ? board_->stateKind() : std::nullopt; }

    void step(float dt = kFrame) {
        board_->onUpdate(dt);
        eng::AutoreleasePool::instance().drain();
    }
    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    template <typename Pred>
    bool stepUntil(Pred done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Until the board waits for a tap with every piece in place and touch open.
    bool settle(int limit = 2000) {
        return stepUntil([&] { return kind() == RefillKind::Running && screen->touchOpen; }, limit);
    }
    void tap(int row, int col) {
        board_->onClick(board_->cellCentre(row, col));
        eng::AutoreleasePool::instance().drain();
    }
    // Repaints the whole board (ten strings, top row first, letters as in GridPictures.h).
    void paint(const std::vector<std::string>& topFirst) {
        const BoardGrid grid = gridFromPicture(topFirst);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (grid.has(r, c)) board_->OnItemPaint(r, c, grid.colour(r, c));
    }
    // Points the screen was asked to fly in, in order.
    std::vector<int> flyingPoints() const {
        std::vector<int> out;
        for (const ScreenCall& call : screen->named("flying")) out.push_back(call.c);
        return out;
    }
    // The points flown in after the screen was told the outcome: what it had to count in.
    int pointsFlownAfterTheOutcome() const {
        int sum = 0;
        bool told = false;
        for (const ScreenCall& call : screen->calls) {
            if (call.what == "outcome") told = true;
            if (told && call.what == "flying") sum += call.c;
        }
        return sum;
    }

    eng::RefPtr<RefillBoard> board_;
};
