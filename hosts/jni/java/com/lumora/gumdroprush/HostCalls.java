package com.lumora.gumdroprush;

/** The one listener both host classes tell about the calls they receive. */
public final class HostCalls {
    private static volatile HostCallListener listener;

    private HostCalls() {}

    /** Null removes the listener. */
    public static void setListener(HostCallListener newListener) {
        listener = newListener;
    }

    /** Called by the host classes at the start of every method the library calls. */
    public static void seen(String hostClass, String method, String... args) {
        HostCallListener current = listener;
        if (current != null) current.called(hostClass, method, args);
    }
}
