/*
 * Hands one job to a fixed set of threads and waits for them, under one mutex. run publishes the
 * job and bumps generation_; each worker notices the new number, runs the job unlocked and counts
 * running_ down, and the last one wakes run.
 */
#include "engine/backends/soft/SoftWorkerPool.h"

namespace eng {

SoftWorkerPool::SoftWorkerPool(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads > 0 ? threads : 1));
    for (int i = 0; i < (threads > 0 ? threads : 1); ++i) threads_.emplace_back([this, i] { work(i); });
}

SoftWorkerPool::~SoftWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SoftWorkerPool::run(const std::function<void(int)>& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    running_ = size();
    ++generation_;
    start_.notify_all();
    done_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void SoftWorkerPool::work(int index) {
    // Equal to generation_'s initial value, so a thread that first takes the lock after run has
    // begun still joins that round.
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        const std::function<void(int)>* job = job_;
        lock.unlock();
        (*job)(index);
        lock.lock();
        if (--running_ == 0) done_.notify_one();
    }
}

}  // namespace eng
