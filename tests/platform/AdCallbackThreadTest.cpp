// The host may end a rewarded ad on a thread of its own. The reward must still be applied
// on the main thread between frames, never alongside one: run this under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform/PlatformFixture.h"

namespace {

using AdCallbackThread = PlatformFixture;

TEST_F(AdCallbackThread, CallbackFromAHostThreadIsAppliedByTheNextFrame) {
    ViveRazeManager* p = getViveRazeManager();
    std::thread hostThread([] { Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr); });
    hostThread.join();
    EXPECT_EQ(p->getNumBombs(), 20);
    eng::MainThreadQueue::instance().runPending();
    EXPECT_EQ(p->getNumBombs(), 70);
    EXPECT_EQ(p->getAwardWatched(), 1);
    EXPECT_EQ(p->getisAdFinished(), 1);
}

TEST_F(AdCallbackThread, CallbacksDuringRunningFramesNeverRaceTheGame) {
    ViveRazeManager* p = getViveRazeManager();
    constexpr int kCallbacks = 200;
    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        for (int i = 0; i < kCallbacks; ++i) {
            if (i % 4 == 3) Java_com_lumora_gumdroprush_gumdroprush_failureAwardAd(nullptr, nullptr);
            else Java_com_lumora_gumdroprush_gumdroprush_successAwardAd(nullptr, nullptr);
            if (i % 16 == 0) std::this_thread::yield();
        }
        done = true;
    });
    // Frames as the game runs them: queue first, then game code that reads and writes the
    // same values, then the store's end-of-frame commit.
    int frames = 0;
    while (!done || eng::MainThreadQueue::instance().pending() > 0) {
        eng::MainThreadQueue::instance().runPending();
        if (p->getisAdFinished() == 1) p->setisAdFinished(0);  // the shop consumes a result
        store().setBoolForKey("isBuyOver", true);
        eng::PreferenceFile::instance().commitFrame();
        ++frames;
    }
    hostThread.join();
    eng::PreferenceFile::instance().waitForWriter();
    EXPECT_EQ(p->getNumBombs(), 20 + 50 * (kCallbacks - kCallbacks / 4));
    EXPECT_GT(frames, 0);
}

}  // namespace
