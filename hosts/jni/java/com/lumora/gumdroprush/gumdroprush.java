package com.lumora.gumdroprush;

/**
 * The game's host class. The native library finds these static methods by name and type
 * signature and calls them from the game's thread; they must keep exactly these names and
 * signatures. Each one tells {@link HostCalls} and hands the call to the {@link GameHost} in
 * place (the stand-ins of {@link StandInHost} until an activity sets its own).
 *
 * <p>The two native methods are the library's entry points for the end of a rewarded ad. They
 * may be called from any thread: the library queues the reward for the game's next frame.
 */
// Lower case on purpose: the library looks the class up by exactly this name.
public final class gumdroprush {
    static final String CLASS_PATH = "com/lumora/gumdroprush/gumdroprush";

    private static volatile GameHost host = new StandInHost();

    private gumdroprush() {}

    public static void setHost(GameHost newHost) {
        if (newHost == null) throw new IllegalArgumentException("a game host is required");
        host = newHost;
    }

    public static GameHost host() {
        return host;
    }

    public static String getDeviceID() {
        HostCalls.seen(CLASS_PATH, "getDeviceID");
        return host.deviceId();
    }

    public static String getChannel() {
        HostCalls.seen(CLASS_PATH, "getChannel");
        return host.channel();
    }

    public static String getVersion() {
        HostCalls.seen(CLASS_PATH, "getVersion");
        return host.version();
    }

    public static int getNetworkState() {
        HostCalls.seen(CLASS_PATH, "getNetworkState");
        return host.networkState();
    }

    public static void openUrl(String url) {
        HostCalls.seen(CLASS_PATH, "openUrl", url);
        host.openUrl(url);
    }

    /** The game ignores the string; it is there because the library's signature has one. */
    public static String mobileexitgame() {
        HostCalls.seen(CLASS_PATH, "mobileexitgame");
        host.exitGame();
        return "";
    }

    public static void askAd() {
        HostCalls.seen(CLASS_PATH, "askAd");
        host.askAd();
    }

    public static void showAd() {
        HostCalls.seen(CLASS_PATH, "showAd");
        host.showAd();
    }

    public static void showBannerAd() {
        HostCalls.seen(CLASS_PATH, "showBannerAd");
        host.showBannerAd();
    }

    public static void hideBannerAd() {
        HostCalls.seen(CLASS_PATH, "hideBannerAd");
        host.hideBannerAd();
    }

    /** 1 when the host shows a banner when asked (popups keep clear of its strip), 0 when it never does. */
    public static int hasBannerAd() {
        HostCalls.seen(CLASS_PATH, "hasBannerAd");
        return host.hasBannerAd() ? 1 : 0;
    }

    public static void loadAwardAd() {
        HostCalls.seen(CLASS_PATH, "loadAwardAd");
        host.loadAwardAd();
    }

    public static void showAwardAd() {
        HostCalls.seen(CLASS_PATH, "showAwardAd");
        host.showAwardAd();
    }

    /** The player watched a rewarded ad to its end: 50 to the item currency. */
    public static native void successAwardAd();

    /** A rewarded ad failed to show or was closed early: nothing is granted. */
    public static native void failureAwardAd();
}
