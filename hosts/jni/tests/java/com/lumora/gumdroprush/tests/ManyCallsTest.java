package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.gumdroprush.gumdroprush;

/**
 * Host calls in bulk and from threads the VM did not start. Run with -Xcheck:jni: local
 * references that pile up inside one native call make the VM warn, and the test fails on
 * that warning; a thread left attached or an exception left pending shows there too.
 */
public final class ManyCallsTest {
    private static final int CALLS = 100_000;

    private ManyCallsTest() {}

    public static void main(String[] args) {
        TestCases.exit(TestCases.run(args,
                test("a native thread finds a class only the game's loader has", ManyCallsTest::classFromNativeThread),
                test("100,000 calls from the game's thread", () -> manyCalls(false)),
                test("100,000 calls from a native worker thread", () -> manyCalls(true))));
    }

    private static void classFromNativeThread() {
        // The isolation is real: the system class loader does not see the game's classes.
        boolean systemSees;
        try {
            ClassLoader.getSystemClassLoader().loadClass("com.lumora.gumdroprush.tests.OnlyInTheGameLoader");
            systemSees = true;
        } catch (ClassNotFoundException expected) {
            systemSees = false;
        }
        check(!systemSees, "the test runs in a loader of its own (start it through the Isolated launcher)");
        gumdroprush.setHost(new FixedHost());
        // A first call from this Java thread lets the library learn the game's loader...
        equal("9.9.9", Probe.lookupAndCall("com/lumora/gumdroprush/gumdroprush", "getVersion",
                "()Ljava/lang/String;", false), "from the Java thread");
        // ...which a thread attached by native code needs to find any other game class.
        equal("found from a native thread", Probe.lookupAndCall("com/lumora/gumdroprush/tests/OnlyInTheGameLoader",
                "answer", "()Ljava/lang/String;", true), "from a native thread");
    }

    private static void manyCalls(boolean onNativeThread) {
        FixedHost host = new FixedHost();
        gumdroprush.setHost(host);
        // As at the game's start: its first host call comes from the thread Java runs it on.
        equal("9.9.9", Probe.text(Probe.bridgeString("getVersion")), "a first call");
        equal(CALLS, Probe.callRepeatedly(CALLS, onNativeThread, host.version), "calls answered right");
        equal("9.9.9", Probe.text(Probe.bridgeString("getVersion")), "a call after the run");
        // The worker was attached once and detached when it ended.
        for (Thread t : Thread.getAllStackTraces().keySet())
            check(!t.getName().equals("gumdroprush-native"), "a native thread is still attached: " + t);
    }
}
