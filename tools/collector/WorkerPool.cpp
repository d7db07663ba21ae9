/*
 * Runs posted jobs on threads that each serve one lane's queue. post() appends and wakes one
 * thread; run() takes the front job, executes it unlocked and repeats. One mutex guards the
 * queues, running counts and stop flag.
 */
#include "tools/collector/WorkerPool.h"

WorkerPool::WorkerPool(std::vector<int> threadsPerLane) : lanes_(threadsPerLane.size()) {
    for (std::size_t lane = 0; lane < threadsPerLane.size(); ++lane) {
        for (int i = 0; i < threadsPerLane[lane]; ++i) threads_.emplace_back([this, lane] { run(lane); });
    }
}

WorkerPool::~WorkerPool() {
    {
        // Set under the mutex, or a worker between its check and its wait could miss the wake and
        // block the join.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    for (Lane& lane : lanes_) lane.wake.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::post(std::size_t lane, std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lanes_[lane].jobs.push_back(std::move(job));
    }
    lanes_[lane].wake.notify_one();
}

std::size_t WorkerPool::load(std::size_t lane) {
    std::lock_guard<std::mutex> lock(mutex_);
    return lanes_[lane].jobs.size() + lanes_[lane].running;
}

void WorkerPool::run(std::size_t lane) {
    Lane& mine = lanes_[lane];
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            mine.wake.wait(lock, [&] { return stopping_ || !mine.jobs.empty(); });
            // Stopping alone ends no thread: jobs still queued run first.
            if (mine.jobs.empty()) return;
            job = std::move(mine.jobs.front());
            mine.jobs.pop_front();
            // Counted under the same lock as the pop, so load() never misses a job in between.
            ++mine.running;
        }
        job();
        std::lock_guard<std::mutex> lock(mutex_);
        --mine.running;
    }
}
