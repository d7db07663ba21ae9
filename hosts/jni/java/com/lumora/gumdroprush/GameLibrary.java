package com.lumora.gumdroprush;

/**
 * Loads the native game library (libgumdroprush.so, found on java.library.path). Loading it
 * switches the library's host calls from its built-in registry to this VM's static methods.
 * Classes with native methods call {@link #load()} before their first native call.
 */
public final class GameLibrary {
    private static boolean loaded;

    private GameLibrary() {}

    public static synchronized void load() {
        if (loaded) return;
        System.loadLibrary("gumdroprush");
        loaded = true;
    }
}
