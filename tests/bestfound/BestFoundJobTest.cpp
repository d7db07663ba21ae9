// The level's best play searched off the frame: on a worker, handed over on the main thread
// only through the main-thread queue; in slices of frames without threads; and never
// outliving its owner or the game (these run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/app/MainThreadQueue.h"
#include "game/classic/BestFoundJob.h"
#include "game/solver/BestPlaySearch.h"

namespace {

BoardGrid deal(long seed) {
    srand48(seed);
    BoardGrid grid;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) grid.place(r, c, BoardGrid::colourFromRandom(lrand48()), r * 10 + c);
    return grid;
}

int searched(const BoardGrid& board, long nodes) {
    BestPlaySearch search(board, nodes);
    search.run();
    return search.best().score;
}

class BestFoundJobs : public ::testing::Test {
protected:
    void TearDown() override {
        BestFoundJob::setSliced(false);
        eng::MainThreadQueue::instance().clear();
    }
};

TEST_F(BestFoundJobs, AWorkersResultArrivesOnTheMainThreadThroughTheQueue) {
    const BoardGrid board = deal(3);
    int got = -1;
    BestFoundJob job(board, 20000, [&](int best) { got = best; });
    job.waitForResult();
    EXPECT_EQ(got, searched(board, 20000));
    EXPECT_TRUE(job.isReady());
    // The worker also posted it: running the queue hands nothing over twice.
    got = -2;
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(got, -2);
}

TEST_F(BestFoundJobs, NothingIsHandedOverBeforeTheQueueRuns) {
    const BoardGrid board = deal(4);
    int got = -1;
    BestFoundJob job(board, 5000, [&](int best) { got = best; });
    // However long the worker takes, the result only comes with the queue.
    while (eng::MainThreadQueue::instance().pending() == 0) std::this_thread::yield();
    EXPECT_EQ(got, -1);
    EXPECT_FALSE(job.isReady());
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(got, searched(board, 5000));
}

TEST_F(BestFoundJobs, AJobEndedMidSearchJoinsItsWorkerAndHandsNothingOver) {
    int calls = 0;
    {
        BestFoundJob job(deal(5), 100000000, [&](int) { ++calls; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }  // the destructor stops and joins the worker
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(calls, 0);

    BestFoundJob a(deal(6), 100000000, [&](int) { ++calls; });
    BestFoundJob b(deal(7), 100000000, [&](int) { ++calls; });
    BestFoundJob::stopAll();  // the game's shutdown
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(a.isReady());
    EXPECT_FALSE(b.isReady());
}

TEST_F(BestFoundJobs, WithoutThreadsItSearchesASliceAFrameAndFindsTheSame) {
    BestFoundJob::setSliced(true);
    const BoardGrid board = deal(8);
    int got = -1;
    BestFoundJob job(board, 20000, [&](int best) { got = best; });
    int frames = 0;
    while (!job.isReady() && frames < 100000) {
        job.onFrame();
        ++frames;
    }
    EXPECT_GT(frames, 1) << "more than one frame's slice";
    EXPECT_EQ(got, searched(board, 20000));
    EXPECT_EQ(eng::MainThreadQueue::instance().pending(), 0u);
}

}  // namespace
