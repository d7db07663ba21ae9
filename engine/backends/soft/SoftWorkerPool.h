#pragma once
// A fixed set of threads that each run the same job once per call, for work split into parts
// that never touch the same memory (the CPU renderer's bands of rows). Threads are made once
// and sleep between calls: starting them every frame would cost more than a small frame.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class SoftWorkerPool {
public:
    explicit SoftWorkerPool(int threads);
    ~SoftWorkerPool();
    SoftWorkerPool(const SoftWorkerPool&) = delete;
    SoftWorkerPool& operator=(const SoftWorkerPool&) = delete;

    int size() const { return static_cast<int>(threads_.size()); }
    // Runs job(0) .. job(size() - 1), one on each thread, and returns when all have returned.
    void run(const std::function<void(int)>& job);

private:
    void work(int index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    unsigned generation_ = 0;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace eng
