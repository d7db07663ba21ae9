// The one pool of threads: lanes that never wait for each other, arrival order within a lane,
// work split into parts that all run before runParts returns, and nothing queued lost when
// the pool ends. The test script runs these under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/threads/WorkerPool.h"

namespace {

// A gate a job waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(WorkerPool, ALaneRunsWhileAnotherLaneIsBusy) {
    Gate release, ranOther;  // before the pool: they outlive its threads
    eng::WorkerPool pool({1, 1});
    pool.post(0, [&] { release.wait(); });
    pool.post(0, [] {});
    pool.post(1, [&] { ranOther.open(); });
    ranOther.wait();  // would hang if lane 1 waited behind lane 0's blocked job
    EXPECT_EQ(pool.load(0), 2u) << "one running, one queued behind it";
    release.open();
}

TEST(WorkerPool, OneThreadRunsItsLaneInArrivalOrder) {
    std::vector<int> order;
    {
        eng::WorkerPool pool({1});
        for (int i = 0; i < 200; ++i) pool.post(0, [&order, i] { order.push_back(i); });
    }
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(WorkerPool, EndingThePoolRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    Gate release;
    {
        eng::WorkerPool pool({2, 1});
        pool.post(0, [&] { release.wait(); });
        for (int i = 0; i < 100; ++i) pool.post(i % 2, [&] { ++ran; });
        release.open();
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(WorkerPool, RunPartsRunsEachPartOnceAndReturnsAfterAll) {
    struct Case {
        const char* name;
        int threads;
        int parts;
    };
    const Case cases[] = {
        {"one part a thread (the renderer's bands)", 4, 4},
        {"more parts than threads", 3, 7},
        {"fewer parts than threads", 4, 2},
        {"no parts", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::WorkerPool pool({1, c.threads});
        const std::thread::id caller = std::this_thread::get_id();
        for (int frame = 0; frame < 50; ++frame) {
            std::vector<int> runs(static_cast<std::size_t>(c.parts), 0);  // each part its own slot
            std::vector<std::thread::id> ranOn(runs.size());
            pool.runParts(1, c.parts, [&](int part) {
                ++runs[static_cast<std::size_t>(part)];
                ranOn[static_cast<std::size_t>(part)] = std::this_thread::get_id();
            });
            for (std::size_t i = 0; i < runs.size(); ++i) {
                ASSERT_EQ(runs[i], 1) << "part " << i << " of frame " << frame;
                ASSERT_NE(ranOn[i], caller) << "parts run on the lane's threads";
            }
        }
    }
}

TEST(WorkerPool, PartsUseEveryThreadOfTheirLane) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    Gate allIn;
    std::atomic<int> arrived{0};
    eng::WorkerPool pool({4});
    // Each part waits until all four are running: they can only finish on four threads.
    pool.runParts(0, 4, [&](int) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        if (++arrived == 4) allIn.open();
        allIn.wait();
    });
    EXPECT_EQ(threads.size(), 4u);
}

}  // namespace
