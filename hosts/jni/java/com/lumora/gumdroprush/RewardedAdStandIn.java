package com.lumora.gumdroprush;

/**
 * Stands in for a phone's rewarded-ad service, honestly: nothing is shown. An ad "plays" for
 * a while on a thread of its own, then reports once through the library's entry point, as a
 * real ad service's callback thread would: watched to the end, or closed early.
 */
public final class RewardedAdStandIn {
    private long playMillis = 5000;
    private boolean watchedToEnd = true;
    private boolean playing;
    private int answers;

    /** How the next ads end; the desktop's card also lasts five seconds. */
    public synchronized void setOutcome(long playMillis, boolean watchedToEnd) {
        this.playMillis = Math.max(0, playMillis);
        this.watchedToEnd = watchedToEnd;
    }

    /** A second ad while one plays is refused, as the phone's service refuses it. */
    public synchronized void show() {
        if (playing) return;
        playing = true;
        final long millis = playMillis;
        final boolean watched = watchedToEnd;
        Thread player = new Thread(() -> play(millis, watched), "stand-in rewarded ad");
        player.setDaemon(true);
        player.start();
    }

    private void play(long millis, boolean watched) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException stopped) {
            watched = false;
            Thread.currentThread().interrupt();
        }
        synchronized (this) {
            playing = false;
        }
        if (watched) gumdroprush.successAwardAd();
        else gumdroprush.failureAwardAd();
        synchronized (this) {
            ++answers;
            notifyAll();
        }
    }

    public synchronized boolean playing() {
        return playing;
    }

    /** How many ads have been answered so far. */
    public synchronized int answers() {
        return answers;
    }

    /** Waits until at least {@code count} ads have been answered; false on timeout. */
    public synchronized boolean awaitAnswers(int count, long timeoutMillis) throws InterruptedException {
        long deadline = System.nanoTime() + timeoutMillis * 1_000_000L;
        while (answers < count) {
            long left = (deadline - System.nanoTime()) / 1_000_000L;
            if (left <= 0) return false;
            wait(left);
        }
        return true;
    }
}
