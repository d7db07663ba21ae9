#pragma once
// The one pool of threads the engine and the tools share. Its threads are made once and sleep
// between jobs (starting threads per frame or per request would cost more than the work).
// Threads belong to lanes: jobs run in arrival order within a lane, and each lane has threads
// of its own, so one kind of work never waits behind another (the collector's uploads never
// wait for a report). Two ways to use a lane:
//   - post(): a job to run on one of the lane's threads, whenever one is free;
//   - runParts(): work split into parts that touch separate memory (the CPU renderer's bands of
//     rows), one part a thread, returning when all are done.
// Depends on nothing but the standard library, so a server tool links it without the engine.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class WorkerPool {
public:
    // Lane i has threadsPerLane[i] threads (at least one).
    explicit WorkerPool(std::vector<int> threadsPerLane);
    ~WorkerPool();  // runs what is queued, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::size_t lane, std::function<void()> job);
    // Jobs of the lane queued or running now.
    std::size_t load(std::size_t lane);
    int threads(std::size_t lane) const { return lanes_[lane].threads; }

    // Runs part(0) .. part(parts - 1) on the lane's threads and returns when all have
    // returned. Not from one of the lane's own threads (it would wait for itself).
    void runParts(std::size_t lane, int parts, const std::function<void(int)>& part);

private:
    struct Lane {
        int threads = 0;
        std::deque<std::function<void()>> jobs;
        std::size_t running = 0;
        // One job wakes one of its lane's threads: waking every thread of the pool for each
        // upload cost more than the upload's own work on a busy machine.
        std::condition_variable wake;
    };
    void run(std::size_t lane);

    std::mutex mutex_;
    std::vector<Lane> lanes_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace eng
