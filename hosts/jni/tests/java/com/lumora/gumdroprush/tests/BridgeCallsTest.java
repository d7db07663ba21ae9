package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.check;
import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.gumdroprush.GameHost;
import com.lumora.gumdroprush.HostCalls;
import com.lumora.gumdroprush.gumdroprush;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * The game's bridge calls, made by the game's own code through JNI, as the Java side sees
 * them; and the default path for lookups that fail and host methods that throw. Run with
 * -Xcheck:jni: an exception left pending or a JNI misuse is reported by the VM itself.
 */
public final class BridgeCallsTest {
    private static final String BRIDGE = "com/lumora/gumdroprush/gumdroprush";
    private static final CallRecorder calls = new CallRecorder();

    private BridgeCallsTest() {}

    public static void main(String[] args) {
        HostCalls.setListener(calls);
        TestCases.exit(TestCases.run(args,
                test("the library loaded by a VM calls the VM", BridgeCallsTest::backendIsJni),
                test("every bridge method reaches Java with its arguments", BridgeCallsTest::everyMethod),
                test("failed lookups take the not-found path", BridgeCallsTest::failedLookups),
                test("a host method that throws gives the default", BridgeCallsTest::throwingHost),
                test("a null Java string is empty", BridgeCallsTest::nullString),
                test("the analytics door reads AnalysisUtil", BridgeCallsTest::analyticsDoor)));
    }

    private static void backendIsJni() {
        check(Probe.jniBackendInUse(), "JNI_OnLoad kept the VM");
    }

    private static void everyMethod() {
        FixedHost host = new FixedHost();
        gumdroprush.setHost(host);
        calls.take();
        Probe.log();

        equal("device-1", Probe.text(Probe.bridgeString("getDeviceID")), "getDeviceID");
        equal("channel-1", Probe.text(Probe.bridgeString("getChannel")), "getChannel");
        equal("9.9.9", Probe.text(Probe.bridgeString("getVersion")), "getVersion");
        equal(3, Probe.networkState(), "getNetworkState");
        check(Probe.hasBannerAd(), "the stand-in host shows banners, as a phone's does");
        host.banners = false;
        check(!Probe.hasBannerAd(), "a host without banners says so");
        for (String ad : new String[] {"askAd", "showAd", "showBannerAd", "hideBannerAd", "loadAwardAd"})
            Probe.bridgeVoid(ad);
        Probe.jump2Url("https://example.org/a?b=c".getBytes(StandardCharsets.UTF_8));
        Probe.jump2Url(null);
        Probe.bridgeString("mobileexitgame");

        equal(Arrays.asList("getDeviceID", "getChannel", "getVersion", "getNetworkState", "hasBannerAd",
                        "hasBannerAd", "askAd", "showAd",
                        "showBannerAd", "hideBannerAd", "loadAwardAd", "openUrl https://example.org/a?b=c",
                        "openUrl https://gumdroprush.example/", "mobileexitgame"),
                calls.take(), "calls seen by Java");
        equal(Arrays.asList("DeviceID:device-1", "Channel:channel-1", "Version:9.9.9"), Probe.log(), "log");
        check(host.exitRequested(), "mobileexitgame asked the host to leave");
        equal(1, host.interstitialsShown(), "showAd");
        check(!host.bannerShown(), "the banner was shown, then hidden");
        equal(Arrays.asList("https://example.org/a?b=c", "https://gumdroprush.example/"), host.openedUrls(),
                "pages opened");
    }

    private static void failedLookups() {
        gumdroprush.setHost(new FixedHost());
        String[][] misses = {
            // class path, method, signature: what the facility was asked for
            {BRIDGE, "noSuchMethod", "()Ljava/lang/String;"},
            {BRIDGE, "getNetworkState", "()Ljava/lang/String;"},  // exists, other signature
            {BRIDGE, "getVersion", "()I"},
            {"com/lumora/gumdroprush/NoSuchClass", "getVersion", "()Ljava/lang/String;"},
            {"com.lumora.gumdroprush.gumdroprush", "getVersion", "()Ljava/lang/String;"},  // not a class path
            {BRIDGE, "openUrl", "(I)V"},  // a parameter type the facility cannot pass
        };
        Probe.log();
        for (String[] miss : misses) {
            String what = miss[0] + "." + miss[1] + miss[2];
            equal(null, Probe.lookupAndCall(miss[0], miss[1], miss[2], false), what);
            equal(List.of("host method not found: " + what), Probe.log(), "one log line for " + what);
            // Nothing is left pending: the next call works.
            equal("9.9.9", Probe.lookupAndCall(BRIDGE, "getVersion", "()Ljava/lang/String;", false), "after " + what);
        }
        // Through the bridge itself: getJavaString of a method the host lacks.
        equal("", Probe.text(Probe.bridgeString("getNoSuchFact")), "getJavaString of a missing method");
        equal(List.of("host method not found: " + BRIDGE + ".getNoSuchFact()Ljava/lang/String;"), Probe.log(),
                "its log line");
    }

    private static void throwingHost() throws Exception {
        GameHost broken = (GameHost) java.lang.reflect.Proxy.newProxyInstance(
                GameHost.class.getClassLoader(), new Class<?>[] {GameHost.class}, (proxy, method, a) -> {
                    throw new IllegalStateException("host broke in " + method.getName());
                });
        gumdroprush.setHost(broken);
        Probe.log();
        calls.take();

        equal("", Probe.text(Probe.bridgeString("getDeviceID")), "a throwing string method");
        equal(List.of("host method " + BRIDGE + ".getDeviceID()Ljava/lang/String; threw "
                        + "java.lang.IllegalStateException: host broke in deviceId", "DeviceID:"),
                Probe.log(), "the throw is logged once, then the bridge's own line");
        equal(-1, Probe.networkState(), "a throwing int method gives the not-found result");
        Probe.bridgeVoid("showAd");
        Probe.jump2Url("https://example.org/".getBytes(StandardCharsets.UTF_8));
        equal(3, Probe.log().size(), "one line per throw");
        equal(Arrays.asList("getDeviceID", "getNetworkState", "showAd", "openUrl https://example.org/"), calls.take(),
                "the calls reached Java");

        gumdroprush.setHost(new FixedHost());
        equal("device-1", Probe.text(Probe.bridgeString("getDeviceID")), "the next call is answered");
    }

    private static void nullString() {
        FixedHost host = new FixedHost();
        host.deviceId = null;
        gumdroprush.setHost(host);
        Probe.log();
        equal("", Probe.text(Probe.bridgeString("getDeviceID")), "null device id");
        equal(List.of("DeviceID:"), Probe.log(), "logged empty");
    }

    private static void analyticsDoor() {
        calls.take();
        equal("com.lumora.gumdroprush", Probe.text(Probe.analyticsString("getPackageName")), "getPackageName");
        equal("installation", Probe.text(Probe.analyticsString("getDeviceIDType")), "getDeviceIDType");
        equal(Arrays.asList("getPackageName", "getDeviceIDType"), calls.take(), "seen by Java");
        Probe.log();
        equal("", Probe.text(Probe.analyticsString("getNothing")), "a missing analytics method");
        equal(List.of("host method not found: com/lumora/DeviceUtil/AnalysisUtil.getNothing()Ljava/lang/String;"),
                Probe.log(), "its log line");
    }
}
