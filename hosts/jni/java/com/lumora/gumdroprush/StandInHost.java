package com.lumora.gumdroprush;

import com.lumora.DeviceUtil.InstallationId;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The host a Java VM without a phone around it offers, like the desktop's: the installation
 * id as the device id, a fixed channel and version, ads that are only stand-ins (a banner
 * flag, a count of interstitials, a rewarded ad answered later from another thread), web
 * addresses noted instead of opened, and a flag for "leave the game" that the loop reads.
 */
public class StandInHost implements GameHost {
    private final RewardedAdStandIn rewarded = new RewardedAdStandIn();
    private final List<String> openedUrls = new ArrayList<>();
    private volatile boolean bannerShown;
    private final AtomicInteger interstitials = new AtomicInteger();
    private volatile boolean exitRequested;

    @Override
    public String deviceId() {
        return InstallationId.get();
    }

    @Override
    public String channel() {
        return "jvm";
    }

    @Override
    public String version() {
        return "1.0.0";
    }

    @Override
    public int networkState() {
        // Cannot tell; "connected", and the upload finds out.
        return 1;
    }

    /** Only plain web addresses would leave the game, as on the desktop. */
    @Override
    public void openUrl(String url) {
        if (!isOpenableUrl(url)) {
            System.err.println("openUrl: refused '" + url + "' (only http and https addresses are opened)");
            return;
        }
        synchronized (openedUrls) {
            openedUrls.add(url);
        }
    }

    @Override
    public void exitGame() {
        exitRequested = true;
    }

    @Override
    public void askAd() {}

    @Override
    public void showAd() {
        interstitials.incrementAndGet();
    }

    @Override
    public void showBannerAd() {
        bannerShown = true;
    }

    @Override
    public void hideBannerAd() {
        bannerShown = false;
    }

    @Override
    public void loadAwardAd() {}

    @Override
    public void showAwardAd() {
        rewarded.show();
    }

    public RewardedAdStandIn rewardedAd() {
        return rewarded;
    }

    public boolean bannerShown() {
        return bannerShown;
    }

    public int interstitialsShown() {
        return interstitials.get();
    }

    public boolean exitRequested() {
        return exitRequested;
    }

    public List<String> openedUrls() {
        synchronized (openedUrls) {
            return new ArrayList<>(openedUrls);
        }
    }

    static boolean isOpenableUrl(String url) {
        if (url == null) return false;
        String lower = url.toLowerCase(Locale.ROOT);
        int rest;
        if (lower.startsWith("https://")) rest = 8;
        else if (lower.startsWith("http://")) rest = 7;
        else return false;
        if (url.length() <= rest) return false;
        for (int i = 0; i < url.length(); ++i) {
            char c = url.charAt(i);
            if (c <= 0x20 || c == 0x7f) return false;
        }
        return true;
    }
}
