package com.lumora.gumdroprush;

/**
 * The game as an activity's render thread drives it: create it once the drawing surface
 * exists, then one {@link #frame} per drawn frame, touches and the back key as they come,
 * {@link #background()} / {@link #foreground()} when the activity pauses and resumes, and
 * {@link #end()} when it is destroyed.
 *
 * <p>The game's code runs on the thread that created it (the game's main thread), and every
 * method here must be called on that thread: an activity queues its touches and key presses
 * onto its render thread. The only calls allowed from any thread are the rewarded-ad entry
 * points of {@link gumdroprush}. One game runs in a process at a time: the library's engine is
 * process-wide.
 */
public final class GameDriver {
    /** What the game is created with. */
    public static final class Config {
        /** The writable folder: saved progress, analytics queues, the installation id. */
        public String dataFolder;
        /** The built resources; null: the folder this build made (build/resources). */
        public String resourceFolder;
        /** The device language code ("zh", "en", ...). */
        public String language = "en";
        /** The drawing surface in pixels; the game lays itself out for it. */
        public int width = 640;
        public int height = 960;
        /** A JSON settings file; null: the defaults. */
        public String settingsFile;
        /** Seconds since the epoch where a virtual wall clock starts (it moves with the frames); NaN: the real clock. */
        public double clockEpoch = Double.NaN;
        /**
         * Collect log lines, sounds and host calls between dumps. For tests and tools that read
         * {@link #dump()}; off on a phone, where nobody empties the lists.
         */
        public boolean recordForDump;
    }

    private static GameDriver running;

    private final Thread owner;
    private boolean ended;

    private GameDriver(Thread owner) {
        this.owner = owner;
    }

    /** Creates the game and runs its start-up; the calling thread becomes the game's thread. */
    public static synchronized GameDriver create(Config config) {
        if (config.dataFolder == null || config.dataFolder.isEmpty())
            throw new IllegalArgumentException("the game needs a writable data folder");
        if (config.width <= 0 || config.height <= 0)
            throw new IllegalArgumentException("the surface must have a size, not " + config.width + "x" + config.height);
        if (running != null) throw new IllegalStateException("a game is already running in this process");
        GameLibrary.load();
        String problem = nativeCreate(config.dataFolder, config.resourceFolder, config.language, config.width,
                config.height, config.settingsFile, config.clockEpoch, config.recordForDump);
        if (problem != null) throw new IllegalStateException("the game did not start: " + problem);
        running = new GameDriver(Thread.currentThread());
        return running;
    }

    /** One frame of {@code seconds}: input already delivered, schedules, actions, drawing. */
    public void frame(double seconds) {
        onGameThread();
        nativeFrame(seconds);
    }

    /** Touches in surface pixels, origin top-left, as a view reports them. */
    public void touchDown(int pointer, float x, float y) {
        onGameThread();
        nativeTouch(TOUCH_DOWN, pointer, x, y);
    }

    public void touchMove(int pointer, float x, float y) {
        onGameThread();
        nativeTouch(TOUCH_MOVE, pointer, x, y);
    }

    public void touchUp(int pointer, float x, float y) {
        onGameThread();
        nativeTouch(TOUCH_UP, pointer, x, y);
    }

    /** A touch that goes down and up at one point. */
    public void tap(float x, float y) {
        touchDown(0, x, y);
        touchUp(0, x, y);
    }

    /** True when the game took the back key (a popup closed); false: the activity decides. */
    public boolean backKey() {
        onGameThread();
        return nativeBackKey();
    }

    /** The activity paused: the loop and the music stop. */
    public void background() {
        onGameThread();
        nativeBackground(true);
    }

    /** The activity resumed. */
    public void foreground() {
        onGameThread();
        nativeBackground(false);
    }

    /** The surface changed size: the game keeps its layout and is fitted into the new surface. */
    public void resize(int width, int height) {
        onGameThread();
        nativeResize(width, height);
    }

    /** The state as the headless runner's {@code dump} prints it (JSON); empties the "since the last dump" lists. */
    public String dump() {
        onGameThread();
        return nativeDump(true);
    }

    /** The same without emptying anything. */
    public String peek() {
        onGameThread();
        return nativeDump(false);
    }

    /**
     * Taps the top-most enabled menu item with this name, as the runner's {@code press} does.
     * For tests and tools; null when it was tapped, else why not.
     */
    public String press(String menuItemName) {
        onGameThread();
        return nativePress(menuItemName);
    }

    /** Taps the centre of a board cell (row 0 at the bottom); null when tapped, else why not. */
    public String tapCell(int row, int col) {
        onGameThread();
        return nativeTapCell(row, col);
    }

    /** Ends the game as the end of its process would: progress is saved and written to disk. */
    public void end() {
        onGameThread();
        synchronized (GameDriver.class) {
            if (ended) return;
            ended = true;
            nativeEnd();
            running = null;
        }
    }

    private void onGameThread() {
        if (ended) throw new IllegalStateException("the game has ended");
        if (Thread.currentThread() != owner)
            throw new IllegalStateException("the game runs on " + owner.getName() + ", not on "
                    + Thread.currentThread().getName());
    }

    private static final int TOUCH_DOWN = 0;
    private static final int TOUCH_MOVE = 1;
    private static final int TOUCH_UP = 2;

    private static native String nativeCreate(String dataFolder, String resourceFolder, String language, int width,
            int height, String settingsFile, double clockEpoch, boolean recordForDump);

    private static native void nativeFrame(double seconds);

    private static native void nativeTouch(int phase, int pointer, float x, float y);

    private static native boolean nativeBackKey();

    private static native void nativeBackground(boolean background);

    private static native void nativeResize(int width, int height);

    private static native String nativeDump(boolean consume);

    private static native String nativePress(String menuItemName);

    private static native String nativeTapCell(int row, int col);

    private static native void nativeEnd();
}
