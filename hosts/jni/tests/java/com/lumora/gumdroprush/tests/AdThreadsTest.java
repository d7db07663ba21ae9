package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.gumdroprush.StandInHost;
import com.lumora.gumdroprush.gumdroprush;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicReference;

/**
 * The rewarded-ad entry points called from Java threads of their own while the game's thread
 * runs frames, as an ad service's callbacks arrive on a phone. Every call is applied once, on
 * the game's thread between frames. Run under ThreadSanitizer too.
 */
public final class AdThreadsTest {
    private static final int THREADS = 8;
    private static final int SUCCESSES_PER_THREAD = 250;
    private static final int FAILURES_PER_THREAD = 50;
    private static GameFixture game;

    private AdThreadsTest() {}

    public static void main(String[] args) throws Exception {
        boolean passed;
        try (GameFixture fixture = new GameFixture(new StandInHost())) {
            game = fixture;
            game.frames(2);
            passed = TestCases.run(args,
                    test("an ad answered from a Java thread pays 50 once", AdThreadsTest::oneAnswer),
                    test("8 Java threads answering at once while frames run lose nothing", AdThreadsTest::manyAnswers),
                    test("the game refuses calls from a thread that is not its own", AdThreadsTest::otherThread));
        }
        TestCases.exit(passed);
    }

    private static int currency() {
        return Json.intAt(game.peek(), "progress.numBombs");
    }

    private static void oneAnswer() throws InterruptedException {
        int before = currency();
        Thread service = new Thread(gumdroprush::successAwardAd, "ad service callback");
        service.start();
        service.join();
        equal(before, currency(), "queued for the game's thread, not applied on the caller's");
        game.frames(1);
        Object d = game.peek();
        equal(before + 50, Json.intAt(d, "progress.numBombs"), "paid at the next frame");
        equal(1, Json.intAt(d, "progress.awardWatched"), "award watched");
        equal(1, Json.intAt(d, "progress.isAdFinished"), "ad finished");
        equal("false", Json.at(d, "prefs.isBuyOver"), "the shop's hand-over value");
        game.frames(30);
        equal(before + 50, currency(), "paid once");
    }

    private static void manyAnswers() throws InterruptedException {
        int before = currency();
        CountDownLatch start = new CountDownLatch(1);
        // Half of every thread's answers wait for frames to have run, so answers and frames
        // overlap however the threads are scheduled.
        CountDownLatch framesRunning = new CountDownLatch(1);
        final int calls = SUCCESSES_PER_THREAD + FAILURES_PER_THREAD;
        List<Thread> services = new ArrayList<>();
        for (int t = 0; t < THREADS; ++t) {
            Thread service = new Thread(() -> {
                try {
                    start.await();
                    for (int i = 0; i < calls; ++i) {
                        if (i == calls / 2) framesRunning.await();
                        if (i % 6 == 5) gumdroprush.failureAwardAd();
                        else gumdroprush.successAwardAd();
                    }
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }, "ad service " + t);
            services.add(service);
            service.start();
        }
        start.countDown();
        for (int frame = 0; services.stream().anyMatch(Thread::isAlive); ++frame) {
            game.frames(1);
            if (frame == 2) framesRunning.countDown();
        }
        for (Thread service : services) service.join();
        game.frames(1);
        equal(before + 50 * THREADS * SUCCESSES_PER_THREAD, currency(), "50 for every success, nothing for a failure");
    }

    private static void otherThread() throws InterruptedException {
        AtomicReference<Throwable> refused = new AtomicReference<>();
        Thread intruder = new Thread(() -> {
            try {
                game.driver.frame(GameFixture.FRAME);
            } catch (Throwable t) {
                refused.set(t);
            }
        }, "not the render thread");
        intruder.start();
        intruder.join();
        check(refused.get() instanceof IllegalStateException, "refused with IllegalStateException: " + refused.get());
        check(refused.get().getMessage().contains("not on not the render thread"), "names the thread: " + refused.get());
        game.frames(1);
    }
}
