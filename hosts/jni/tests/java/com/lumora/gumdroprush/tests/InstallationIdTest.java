package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.DeviceUtil.InstallationId;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * The installation id the Java host keeps in the data folder: made once and read back, and
 * never waited for or read without end when something else than a file stands in its place
 * (a FIFO made the start wait for ever; a link to /dev/zero never ended).
 */
public final class InstallationIdTest {
    private InstallationIdTest() {}

    public static void main(String[] args) throws Exception {
        TestCases.exit(TestCases.run(args,
                test("an id is made once and read back", InstallationIdTest::madeOnce),
                test("a FIFO or a device in its place is left alone", InstallationIdTest::oddFiles)));
    }

    private static void madeOnce() throws Exception {
        Path folder = Files.createTempDirectory("gr-jvm-id-");
        try {
            InstallationId.useFolder(folder);
            String id = InstallationId.get();
            check(id.matches("[0-9a-f]{32}"), "an id of 32 hex digits: " + id);
            InstallationId.useFolder(folder);
            equal(id, InstallationId.get(), "the id read back");
        } finally {
            remove(folder);
        }
    }

    private static void oddFiles() throws Exception {
        ExecutorService thread = Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r);
            t.setDaemon(true);  // a start that hangs must not keep the VM alive
            return t;
        });
        try {
            for (String odd : new String[] {"fifo", "/dev/zero"}) {
                Path folder = Files.createTempDirectory("gr-jvm-id-");
                try {
                    Path file = folder.resolve("installation-id");
                    if (odd.equals("fifo")) {
                        Process made = new ProcessBuilder("mkfifo", file.toString()).inheritIO().start();
                        equal(0, made.waitFor(), "mkfifo");
                    } else {
                        Files.createSymbolicLink(file, Paths.get(odd));
                    }
                    Future<?> start = thread.submit(() -> InstallationId.useFolder(folder));
                    start.get(20, TimeUnit.SECONDS);
                    check(InstallationId.get().matches("[0-9a-f]{32}"), odd + ": an id for the run");
                    check(!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS), odd + ": replaced by a file");
                    check(Files.exists(file, LinkOption.NOFOLLOW_LINKS), odd + ": removed");
                } finally {
                    remove(folder);
                }
            }
        } finally {
            thread.shutdownNow();
        }
    }

    private static void remove(Path folder) throws IOException {
        try (Stream<Path> paths = Files.walk(folder)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
