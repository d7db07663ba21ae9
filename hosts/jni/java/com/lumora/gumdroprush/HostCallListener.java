package com.lumora.gumdroprush;

/**
 * Sees every call the native library makes into the host classes, before it is answered:
 * for a debug log, or for tests that check what the game asked of its host.
 */
public interface HostCallListener {
    /**
     * @param hostClass the class called, as the library names it ("com/lumora/gumdroprush/gumdroprush")
     * @param method the static method's name
     * @param args its arguments (none for most methods)
     */
    void called(String hostClass, String method, String... args);
}
