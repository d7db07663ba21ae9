package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.gumdroprush.StandInHost;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Games one after the other in one VM, as an activity that is destroyed and created again in
 * the same process: a game ended in the middle of a level leaves its progress on the disk and
 * nothing else behind, the next one on the same folder starts from that progress alone, and
 * one on a new folder is a first launch. The cases run in order.
 */
public final class SecondGameTest {
    private static Path folder;
    private static String dealt;
    private static String savedBoard;
    private static int savedScore;

    private SecondGameTest() {}

    public static void main(String[] args) throws Exception {
        folder = Files.createTempDirectory("gr-jvm-second-");
        boolean passed;
        try {
            passed = TestCases.run(args,
                    test("a first game ends in the middle of a level", SecondGameTest::firstGame),
                    test("a second game on the same folder starts from what the first saved",
                            SecondGameTest::secondGame),
                    test("a game on a new folder is a first launch", SecondGameTest::newFolder));
        } finally {
            GameFixture.removeFolder(folder);
        }
        TestCases.exit(passed);
    }

    private static void firstGame() throws Exception {
        try (GameFixture game = new GameFixture(new StandInHost(), folder, false)) {
            game.frames(2);
            equal(1, Json.intAt(game.peek(), "progress.level"), "a new player's level");
            game.press("btn_main_start_bg");
            Object d = waitFor(game, 10, SecondGameTest::waitsForATap);
            dealt = board(d);
            int[] group = Groups.largest(grid(d));
            check(group != null, "a group to tap on the dealt board");
            String problem = game.driver.tapCell(group[0], group[1]);
            check(problem == null, "tap a cell: " + problem);
            game.frames(1);
            // The group has popped and the board waits again: that is the board at rest.
            d = waitFor(game, 10, SecondGameTest::waitsForATap);
            savedBoard = board(d);
            savedScore = Json.intAt(d, "progress.score");
            check(savedScore > 0, "the group scored");
            check(!savedBoard.equals(dealt), "the tap changed the board");
            // The game ends here, in the middle of the level, as an activity that goes away.
        }
    }

    private static void secondGame() throws Exception {
        try (GameFixture game = new GameFixture(new StandInHost(), folder, false)) {
            game.frames(2);
            Object d = game.dump();
            equal("MainSceneLayer", Json.at(d, "scene"), "the menu, not the first game's board");
            check(Json.intAt(d, "frame") <= 2, "frames counted from this game's start: " + Json.at(d, "frame"));
            equal("true", Json.at(d, "prefs.continue"), "a level to resume");
            // A returning player's menu offers the daily gift first.
            equal(List.of("NewGiftLayer"), Json.at(d, "popups"), "the daily gift");
            game.seconds(2);
            game.press("btn_back");
            game.frames(2);
            game.press("btn_main_start_bg");
            d = waitFor(game, 10, SecondGameTest::waitsForATap);
            equal(savedBoard, board(d), "the board the first game left, not a new deal");
            equal(savedScore, Json.intAt(d, "progress.score"), "the score the first game left");
        }
    }

    private static void newFolder() throws Exception {
        try (GameFixture game = new GameFixture(new StandInHost())) {
            game.frames(2);
            Object d = game.peek();
            equal("MainSceneLayer", Json.at(d, "scene"), "scene");
            equal(20, Json.intAt(d, "progress.numBombs"), "the starting currency");
            equal(null, Json.at(d, "prefs.continue"), "nothing to resume");
            equal(List.of(), Json.at(d, "popups"), "the first menu stays quiet");
        }
    }

    @SuppressWarnings("unchecked")
    private static List<String> grid(Object dump) {
        return (List<String>) Json.at(dump, "board.grid");
    }

    private static String board(Object dump) {
        return String.join("", grid(dump));
    }

    private static boolean waitsForATap(Object d) {
        return "running".equals(Json.at(d, "board.state")) && Boolean.TRUE.equals(Json.at(d, "touch"));
    }

    interface Condition {
        boolean holds(Object dump);
    }

    private static Object waitFor(GameFixture game, double seconds, Condition condition) {
        for (int frame = 0; frame < seconds / GameFixture.FRAME; ++frame) {
            Object d = game.peek();
            if (condition.holds(d)) return d;
            game.frames(1);
        }
        throw new AssertionError("not reached in " + seconds + " s of frames: " + game.driver.peek());
    }
}
