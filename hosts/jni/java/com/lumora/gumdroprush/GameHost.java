package com.lumora.gumdroprush;

/**
 * What the activity around the game does when the game asks: device facts, the three kinds
 * of ads, a web page, leaving. The bridge class {@link gumdroprush} hands every call of the
 * native library to the one GameHost in place.
 *
 * <p>Ad methods must return at once. {@code showAwardAd} must be answered later by exactly
 * one call of {@link gumdroprush#successAwardAd()} or {@link gumdroprush#failureAwardAd()},
 * from any thread.
 */
public interface GameHost {
    String deviceId();

    String channel();

    String version();

    /** What the host knows of the network; the game only passes it on. */
    int networkState();

    void openUrl(String url);

    /** The player pressed the menu's exit button: leave the game. */
    void exitGame();

    void askAd();

    void showAd();

    void showBannerAd();

    void hideBannerAd();

    /**
     * Whether {@link #showBannerAd()} puts a banner on screen. A phone's host shows real ones;
     * a host without an ad network answers false, and the game's popups use the banner's strip.
     */
    default boolean hasBannerAd() {
        return true;
    }

    void loadAwardAd();

    void showAwardAd();
}
