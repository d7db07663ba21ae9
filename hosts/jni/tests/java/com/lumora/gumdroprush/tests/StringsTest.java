package com.lumora.gumdroprush.tests;

import static com.lumora.gumdroprush.tests.TestCases.equal;
import static com.lumora.gumdroprush.tests.TestCases.test;

import com.lumora.DeviceUtil.AnalysisUtil;
import com.lumora.DeviceUtil.JvmDeviceFacts;
import com.lumora.gumdroprush.HostCalls;
import com.lumora.gumdroprush.gumdroprush;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/**
 * Text crosses between the game (UTF-8) and Java (UTF-16) unchanged: Chinese, characters
 * outside the Basic Multilingual Plane (which JNI's modified UTF-8 would mangle), and broken
 * UTF-16 turned into U+FFFD. The game's side is read and written as raw UTF-8 bytes.
 */
public final class StringsTest {
    /** Chinese, an emoji, a musical symbol and a CJK extension-B character (both non-BMP), accents. */
    static final List<String> TEXTS = Arrays.asList(
            "消灭星星", "玩家 😀 得分", "𝄞 𠀀 é ü", "plain ascii", "", "a\u00a0b\u2028c");

    private StringsTest() {}

    public static void main(String[] args) {
        TestCases.exit(TestCases.run(args,
                test("Java strings reach the game as UTF-8", StringsTest::javaToGame),
                test("game strings reach Java as the same text", StringsTest::gameToJava),
                test("the analytics door carries the same text", StringsTest::analyticsDoor),
                test("a lone surrogate becomes U+FFFD", StringsTest::loneSurrogate)));
    }

    private static void javaToGame() {
        FixedHost host = new FixedHost();
        gumdroprush.setHost(host);
        for (String text : TEXTS) {
            host.version = text;
            equal(Arrays.toString(text.getBytes(StandardCharsets.UTF_8)),
                    Arrays.toString(Probe.bridgeString("getVersion")), "bytes of '" + text + "'");
        }
    }

    private static void gameToJava() {
        CallRecorder calls = new CallRecorder();
        HostCalls.setListener(calls);
        gumdroprush.setHost(new FixedHost());
        for (String text : TEXTS) {
            String url = "https://例子.example/" + text;
            Probe.jump2Url(url.getBytes(StandardCharsets.UTF_8));
            equal(List.of("openUrl " + url), calls.take(), "what openUrl received");
        }
        HostCalls.setListener(null);
    }

    private static void analyticsDoor() {
        for (String text : TEXTS) {
            AnalysisUtil.setFacts(new JvmDeviceFacts("zh", 720, 1280) {
                @Override
                public String phoneModel() {
                    return text;
                }
            });
            equal(Arrays.toString(text.getBytes(StandardCharsets.UTF_8)),
                    Arrays.toString(Probe.analyticsString("getPhoneModel")), "bytes of '" + text + "'");
        }
    }

    private static void loneSurrogate() {
        FixedHost host = new FixedHost();
        gumdroprush.setHost(host);
        host.version = "a\ud83db\ude00";  // a high and a low surrogate, each alone
        equal("a\ufffdb\ufffd", Probe.text(Probe.bridgeString("getVersion")), "replaced");
    }
}
