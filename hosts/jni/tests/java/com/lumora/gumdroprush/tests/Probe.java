package com.lumora.gumdroprush.tests;

import com.lumora.gumdroprush.GameLibrary;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** The test library's natives: the game's host calls made on request (see JniProbe.cpp). */
final class Probe {
    static {
        GameLibrary.load();
        System.loadLibrary("gumdroprush_jniprobe");
    }

    private Probe() {}

    static native boolean jniBackendInUse();

    /** A bridge string operation (getDeviceID, getChannel, getVersion, mobileexitgame) or getJavaString(name). */
    static native byte[] bridgeString(String operation);

    static native void bridgeVoid(String operation);

    static native int networkState();

    static native boolean hasBannerAd();

    /** Null opens the maker's page. */
    static native void jump2Url(byte[] utf8);

    static native byte[] analyticsString(String method);

    static native String lookupAndCall(String classPath, String name, String signature, boolean onNativeThread);

    static native int callRepeatedly(int count, boolean onNativeThread, String expectedVersion);

    private static native byte[][] takeLog();

    /** The engine's log lines since the previous call. */
    static List<String> log() {
        List<String> lines = new ArrayList<>();
        for (byte[] line : takeLog()) lines.add(new String(line, StandardCharsets.UTF_8));
        return lines;
    }

    static String text(byte[] utf8) {
        return new String(utf8, StandardCharsets.UTF_8);
    }
}
