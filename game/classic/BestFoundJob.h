#pragma once
// The best play found for a level's board, searched off the frame budget: on a worker thread
// where the host has threads (the desktop window, the Java host, the runner), in slices of a
// few milliseconds a frame on the main thread where it has none (the browser). The result
// is handed over on the main thread only, through the Director's main-thread queue, so the
// game never sees it between two frames' work. The search alone runs on the worker: it
// reads a copy of the board and touches nothing else of the game.
//
// A job ends with its owner: the destructor stops a search still running and joins its
// worker, so no search outlives the screen that asked for it, and stopAll() ends every one
// (the game's shutdown).
#include <functional>
#include <memory>
#include <thread>

#include "game/board/BoardGrid.h"

class BestFoundJob {
public:
    // The browser's thread-free build searches in slices; any host may choose it.
    static void setSliced(bool sliced);
    static bool sliced();
    // Stops and joins every job's search (main thread; at shutdown).
    static void stopAll();
    // How many nodes a frame's slice searches in the thread-free form: a few milliseconds.
    static constexpr long kSliceNodes = 1000;

    // Starts searching this board with the node budget. `ready` runs on the main thread once
    // the best score is known, unless the job ends first.
    BestFoundJob(const BoardGrid& board, long nodes, std::function<void(int best)> ready);
    ~BestFoundJob();
    BestFoundJob(const BestFoundJob&) = delete;
    BestFoundJob& operator=(const BestFoundJob&) = delete;

    // Main thread, once a frame: the thread-free form searches its next slice.
    void onFrame();
    // Main thread: waits until the search has ended and hands the result over now.
    void waitForResult();
    // Stops the search; nothing is handed over after this.
    void stop();

    bool isReady() const;
    int best() const;   // -1 until ready
    long nodes() const;  // searched so far (the worker's count once it has ended)

    struct Shared;

private:
    void deliver();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};
