package com.lumora.gumdroprush.tests;

/** A class that only the application's loader holds, and that nothing resolves before the test. */
public final class OnlyInTheGameLoader {
    private OnlyInTheGameLoader() {}

    public static String answer() {
        return "found from a native thread";
    }
}
