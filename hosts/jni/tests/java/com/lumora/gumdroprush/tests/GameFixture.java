package com.lumora.gumdroprush.tests;

import com.lumora.gumdroprush.GameDriver;
import com.lumora.gumdroprush.JvmHost;
import com.lumora.gumdroprush.StandInHost;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.stream.Stream;

/**
 * The whole game in this VM, as a phone's render thread runs it: a private data folder
 * (removed at the end), the stand-in host, a fixed wall clock (so every run deals the same
 * boards), fixed 1/60 s frames and the dump read back as JSON.
 */
final class GameFixture implements AutoCloseable {
    /** 2026-12-23 12:00 UTC, as the scenario scripts use. */
    static final double CLOCK = 1798027200;
    static final double FRAME = 1.0 / 60;

    final Path folder;
    final StandInHost host;
    final GameDriver driver;
    private final boolean ownsFolder;

    GameFixture(StandInHost host) throws IOException {
        this(host, Files.createTempDirectory("gr-jvm-"), true);
    }

    /**
     * A game on a folder another game played in before: the folder stays when this game ends
     * unless `ownsFolder`.
     */
    GameFixture(StandInHost host, Path folder, boolean ownsFolder) throws IOException {
        this.folder = folder;
        this.ownsFolder = ownsFolder;
        this.host = host;
        GameDriver.Config config = new GameDriver.Config();
        config.dataFolder = folder.toString();
        config.clockEpoch = CLOCK;
        config.recordForDump = true;
        try {
            this.driver = JvmHost.start(config, host);
        } catch (RuntimeException didNotStart) {
            removeFolder();
            throw didNotStart;
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) driver.frame(FRAME);
    }

    void seconds(double s) {
        frames((int) Math.round(s / FRAME));
    }

    /** Presses a named menu item and fails the test when it cannot. */
    void press(String name) {
        String problem = driver.press(name);
        if (problem != null) throw new AssertionError("press " + name + ": " + problem);
    }

    Object dump() {
        return Json.parse(driver.dump());
    }

    Object peek() {
        return Json.parse(driver.peek());
    }

    @Override
    public void close() throws IOException {
        try {
            driver.end();
        } finally {
            removeFolder();
        }
    }

    /** Deepest first; a file that cannot go fails the run instead of staying behind unseen. */
    private void removeFolder() throws IOException {
        if (ownsFolder) removeFolder(folder);
    }

    static void removeFolder(Path folder) throws IOException {
        try (Stream<Path> files = Files.walk(folder)) {
            for (Path p : (Iterable<Path>) files.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
