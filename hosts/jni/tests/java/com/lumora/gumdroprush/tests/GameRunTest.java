package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.gumdroprush.HostCalls;
import com.lumora.gumdroprush.StandInHost;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * One player's visit, played from Java through the driver as a phone's render thread would:
 * the first launch, a rewarded ad in the shop, a classic level played to its end, and leaving
 * through the menu's exit button. The game is checked through its dump (the runner's fields),
 * and the host calls the game made are checked on the Java side. The cases run in order, on
 * one game.
 */
public final class GameRunTest {
    private static final CallRecorder calls = new CallRecorder();
    private static GameFixture game;

    private GameRunTest() {}

    public static void main(String[] args) throws Exception {
        HostCalls.setListener(calls);
        boolean passed;
        try (GameFixture fixture = new GameFixture(new StandInHost())) {
            game = fixture;
            passed = TestCases.run(args,
                    test("first launch", GameRunTest::firstLaunch),
                    test("a rewarded ad in the shop pays 50 once", GameRunTest::shopAd),
                    test("a classic level played to its end", GameRunTest::classicLevel),
                    test("the exit button asks the host to leave", GameRunTest::exit));
        }
        TestCases.exit(passed);
    }

    /**
     * The host calls since the last look, on both sides: what Java received is what the game
     * called (the dump's list, which this empties).
     */
    private static List<String> hostCalls() {
        Object dump = game.dump();
        List<String> received = calls.take();
        List<String> names = new ArrayList<>();
        for (String call : received) names.add(call.split(" ")[0]);
        equal(Json.at(dump, "host"), names, "the dump's host calls against the ones Java received");
        return received;
    }

    private static void firstLaunch() {
        game.frames(2);
        Object d = game.peek();
        equal("MainSceneLayer", Json.at(d, "scene"), "scene");
        equal(List.of(), Json.at(d, "popups"), "popups");
        equal(20, Json.intAt(d, "progress.numBombs"), "the starting currency");
        equal(2, Json.intAt(d, "progress.numBombLeft"), "free bombs");
        equal(1, Json.intAt(d, "progress.numLightningLeft"), "free lightnings");
        equal(1, Json.intAt(d, "progress.level"), "level");
        equal("true", Json.at(d, "prefs.isFirstTime"), "stored first-time mark");
        List<String> received = hostCalls();
        check(received.containsAll(Arrays.asList("hideBannerAd", "loadAwardAd", "getPhoneModel", "getPackageName")),
                "the menu's ad calls and the analytics profile reached Java: " + received);
        equal(0, game.host.rewardedAd().answers(), "no ad yet");
    }

    private static void shopAd() throws Exception {
        game.host.rewardedAd().setOutcome(200, true);
        game.press("btn_box_shop");
        game.frames(1);
        equal(List.of("Buylayer"), Json.at(game.peek(), "popups"), "the shop is open");
        game.seconds(2);
        game.press("btn_back_1");
        game.frames(1);
        equal(20, Json.intAt(game.peek(), "progress.numBombs"), "nothing before the ad has ended");
        check(game.host.rewardedAd().awaitAnswers(1, 10_000), "the stand-in answered the ad");
        game.frames(2);
        Object d = game.peek();
        equal(70, Json.intAt(d, "progress.numBombs"), "the reward");
        equal(List.of("ScenePrompt"), Json.at(d, "popups"), "the award card");
        check(hostCalls().contains("showAwardAd"), "the watch button asked the host for the ad");
        game.seconds(6);
        d = game.peek();
        equal(70, Json.intAt(d, "progress.numBombs"), "paid once");
        equal(List.of(), Json.at(d, "menu.sceneCards"), "the card went away");
        equal(1, game.host.rewardedAd().answers(), "one answer for one ad");
        hostCalls();
    }

    private static void classicLevel() {
        game.press("btn_main_start_bg");
        Object d = waitFor(10, x -> "running".equals(Json.at(x, "board.state")) && Boolean.TRUE.equals(Json.at(x, "touch")));
        equal(1, Json.intAt(d, "progress.level"), "level 1");
        int expected = Json.intAt(d, "progress.score");
        int popped = 0;
        while (true) {
            List<String> grid = grid(d);
            int[] group = Groups.largest(grid);
            if (group == null) break;
            String problem = game.driver.tapCell(group[0], group[1]);
            check(problem == null, "tap a cell: " + problem);
            expected += 5 * group[2] * group[2];
            popped += group[2];
            d = waitFor(20, x -> settledAfterTap(x));
            if (!"running".equals(Json.at(d, "board.state"))) break;
            equal(expected, Json.intAt(d, "progress.score"), "score after a group of " + group[2]);
        }
        int left = 100 - popped;
        if (left < 10) expected += 2000 - 20 * left * left;
        final int target = 1000;
        final boolean passes = expected >= target;
        d = waitFor(15, x -> passes ? Json.intAt(x, "progress.level") == 2 && Json.at(x, "board") != null
                                    : List.of("Gameoverlayer").equals(Json.at(x, "popups")));
        equal(expected, Json.intAt(d, "progress.score"), "the level's score with the leftover bonus (" + left + " left)");
        equal("GameSceneLayer", Json.at(d, "scene"), "still the classic screen");
        if (passes) equal("2", Json.at(d, "labels.stage"), "the next level's number");
        hostCalls();
        // Back to the menu: the continue popup's return button, or the pause popup's menu button.
        if (passes) {
            game.press("box_pause");
            game.seconds(3);
            game.press("btn_back_3");
        } else {
            game.seconds(2);
            game.press("btn_back");
        }
        waitFor(5, x -> "MainSceneLayer".equals(Json.at(x, "scene")));
        hostCalls();
    }

    private static void exit() {
        game.seconds(3);
        // The first menu after the install stayed quiet; this one offers the daily gift.
        if (List.of("NewGiftLayer").equals(Json.at(game.peek(), "popups"))) {
            int before = Json.intAt(game.peek(), "progress.numBombs");
            game.press("btn_back_1");
            game.frames(2);
            equal(before + 5, Json.intAt(game.peek(), "progress.numBombs"), "the daily gift");
            // The award card shows the 5, then goes by itself.
            waitFor(6, x -> List.of().equals(Json.at(x, "popups")));
        }
        check(!game.host.exitRequested(), "still playing");
        game.press("box_close");
        game.frames(1);
        check(game.host.exitRequested(), "the host was asked to leave");
        List<String> received = hostCalls();
        equal("mobileexitgame", received.get(received.size() - 1), "the last call");
        System.out.println("bridge and analytics methods seen from Java during the run, in order:");
        for (String call : calls.history()) System.out.println("  " + call);
    }

    @SuppressWarnings("unchecked")
    private static List<String> grid(Object dump) {
        return (List<String>) Json.at(dump, "board.grid");
    }

    /** After a tap: the popping is over and the board waits for the next tap, or the level is settling. */
    private static boolean settledAfterTap(Object d) {
        Object state = Json.at(d, "board.state");
        if (state == null) return true;
        if ("running".equals(state)) return Boolean.TRUE.equals(Json.at(d, "touch"));
        return !"eliminate".equals(state) && !"init".equals(state);
    }

    interface Condition {
        boolean holds(Object dump);
    }

    /** Runs frames until the condition holds in a peek of the state; fails after `seconds` of game time. */
    private static Object waitFor(double seconds, Condition condition) {
        for (int frame = 0; frame < seconds / GameFixture.FRAME; ++frame) {
            Object d = game.peek();
            if (condition.holds(d)) return d;
            game.frames(1);
        }
        throw new AssertionError("not reached in " + seconds + " s of frames: " + game.driver.peek());
    }
}
