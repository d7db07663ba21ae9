package com.lumora.gumdroprush.tests;

import java.util.Objects;

/** A small runner for the Java-side tests: named cases, checks that throw, a summary line. */
final class TestCases {
    interface Body {
        void run() throws Exception;
    }

    static final class Case {
        final String name;
        final Body body;

        Case(String name, Body body) {
            this.name = name;
            this.body = body;
        }
    }

    private TestCases() {}

    static Case test(String name, Body body) {
        return new Case(name, body);
    }

    /**
     * Runs every case (or the ones named in args) and prints the summary; false when one
     * failed or none ran. The caller ends the VM with {@link #exit} after cleaning up.
     */
    static boolean run(String[] args, Case... cases) {
        int passed = 0, failed = 0;
        for (Case c : cases) {
            if (args.length > 0 && !java.util.Arrays.asList(args).contains(c.name)) continue;
            try {
                c.body.run();
                ++passed;
                System.out.println("ok     " + c.name);
            } catch (Throwable t) {
                ++failed;
                System.out.println("FAILED " + c.name + ": " + t);
                t.printStackTrace(System.out);
            }
        }
        System.out.println(passed + " passed, " + failed + " failed");
        return failed == 0 && passed > 0;
    }

    /** Ends the VM with the outcome: 0 when every case passed. */
    static void exit(boolean passed) {
        System.exit(passed ? 0 : 1);
    }

    static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
    }
}
