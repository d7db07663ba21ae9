/*
 * Each lane has a job queue and a condition variable of its own, while one mutex guards all the
 * queues, the running counts and the stop flag. post and runParts append to a queue and wake
 * sleeping threads; run takes jobs from the front and executes them outside the lock.
 */
#include "engine/threads/WorkerPool.h"

namespace eng {

WorkerPool::WorkerPool(std::vector<int> threadsPerLane) : lanes_(threadsPerLane.size()) {
    for (std::size_t lane = 0; lane < threadsPerLane.size(); ++lane) {
        lanes_[lane].threads = threadsPerLane[lane] > 0 ? threadsPerLane[lane] : 1;
        // lanes_ already has its final size here, so the Lane reference each thread holds stays
        // valid.
        for (int i = 0; i < lanes_[lane].threads; ++i) threads_.emplace_back([this, lane] { run(lane); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a thread between testing the flag and falling asleep cannot miss
        // it.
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

void WorkerPool::runParts(std::size_t lane, int parts, const std::function<void(int)>& part) {
    if (parts <= 0) return;
    std::mutex doneMutex;
    std::condition_variable allDone;
    int left = parts;
    {
        // Queued under one lock, so the lane's threads take them in one go.
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < parts; ++i) {
            lanes_[lane].jobs.emplace_back([&, i] {
                part(i);
                std::lock_guard<std::mutex> done(doneMutex);
                // The count and the notify stay under doneMutex: the waiting call owns these
                // objects on its stack and could return before an unlocked notify had finished.
                if (--left == 0) allDone.notify_one();
            });
        }
    }
    if (parts >= lanes_[lane].threads) {
        lanes_[lane].wake.notify_all();
    } else {
        for (int i = 0; i < parts; ++i) lanes_[lane].wake.notify_one();
    }
    std::unique_lock<std::mutex> lock(doneMutex);
    allDone.wait(lock, [&] { return left == 0; });
}

void WorkerPool::run(std::size_t lane) {
    Lane& mine = lanes_[lane];
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            mine.wake.wait(lock, [&] { return stopping_ || !mine.jobs.empty(); });
            // An empty queue here means the pool is stopping, since otherwise the wait ends only
            // with a job; queued jobs are thus finished before a thread exits.
            if (mine.jobs.empty()) return;
            job = std::move(mine.jobs.front());
            mine.jobs.pop_front();
            ++mine.running;
        }
        job();
        std::lock_guard<std::mutex> lock(mutex_);
        --mine.running;
    }
}

}  // namespace eng
