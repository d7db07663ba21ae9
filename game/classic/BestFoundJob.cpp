#include "game/classic/BestFoundJob.h"

#include <atomic>
#include <mutex>
#include <set>

#include "engine/app/MainThreadQueue.h"
#include "game/solver/BestPlaySearch.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;  // a browser build without threads cannot start one
#else
constexpr bool kThreads = true;
#endif

struct BestFoundJob::Shared {
    explicit Shared(const BoardGrid& board, long nodes) : search(board, nodes) {}
    // The worker's alone while it runs; the main thread reads it once the worker has ended
    // (joined) or, thread-free, at any time.
    BestPlaySearch search;
    std::atomic<bool> cancel{false};
    std::atomic<bool> searched{false};  // the search is over (set by whoever ran it)
    std::atomic<long> nodes{0};
    // Main thread only.
    std::function<void(int)> ready;
    bool delivered = false;
    bool stopped = false;
    int best = -1;
};

namespace {
bool gSliced = !kThreads;

// Never destroyed: a game ended by the process's exit handlers still ends its jobs.
std::set<BestFoundJob*>& liveJobs() {
    static auto* jobs = new std::set<BestFoundJob*>;
    return *jobs;
}

// The worker checks for a stop between slices of this many nodes: about a millisecond.
constexpr long kWorkerSlice = 500;
}  // namespace

void BestFoundJob::setSliced(bool sliced) { gSliced = sliced || !kThreads; }
bool BestFoundJob::sliced() { return gSliced; }

void BestFoundJob::stopAll() {
    const std::set<BestFoundJob*> jobs = liveJobs();
    for (BestFoundJob* job : jobs) job->stop();
}

BestFoundJob::BestFoundJob(const BoardGrid& board, long nodes, std::function<void(int)> ready)
    : shared_(std::make_shared<Shared>(board, nodes)) {
    shared_->ready = std::move(ready);
    liveJobs().insert(this);
    if (gSliced) return;
    std::shared_ptr<Shared> shared = shared_;
    worker_ = std::thread([shared] {
        while (!shared->cancel.load(std::memory_order_relaxed)) {
            const bool over = shared->search.advance(kWorkerSlice);
            shared->nodes.store(shared->search.nodes(), std::memory_order_relaxed);
            if (over) break;
        }
        if (shared->cancel.load()) return;
        shared->searched.store(true);
        // The worker's result goes to the main thread; the job may be gone by the time it
        // runs (the screen left), and then nothing happens.
        std::weak_ptr<Shared> weak = shared;
        eng::MainThreadQueue::instance().post([weak] {
            if (std::shared_ptr<Shared> s = weak.lock()) {
                if (s->stopped || s->delivered) return;
                s->delivered = true;
                s->best = s->search.best().score;
                if (s->ready) s->ready(s->best);
            }
        });
    });
}

BestFoundJob::~BestFoundJob() {
    stop();
    liveJobs().erase(this);
}

void BestFoundJob::stop() {
    shared_->stopped = true;
    shared_->cancel.store(true);
    if (worker_.joinable()) worker_.join();
}

void BestFoundJob::onFrame() {
    if (!gSliced || shared_->stopped || shared_->delivered) return;
    if (worker_.joinable()) return;  // started with a worker before the host chose slices
    if (shared_->search.advance(kSliceNodes)) deliver();
    shared_->nodes.store(shared_->search.nodes());
}

void BestFoundJob::waitForResult() {
    if (shared_->stopped || shared_->delivered) return;
    if (worker_.joinable()) {
        worker_.join();
    } else {
        shared_->search.run();
    }
    shared_->nodes.store(shared_->search.nodes());
    deliver();
}

void BestFoundJob::deliver() {
    if (shared_->stopped || shared_->delivered) return;
    shared_->delivered = true;
    shared_->best = shared_->search.best().score;
    if (shared_->ready) shared_->ready(shared_->best);
}

bool BestFoundJob::isReady() const { return shared_->delivered; }
int BestFoundJob::best() const { return shared_->best; }
long BestFoundJob::nodes() const { return shared_->nodes.load(); }
