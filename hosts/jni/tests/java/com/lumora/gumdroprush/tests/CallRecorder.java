package com.lumora.gumdroprush.tests;

import com.lumora.gumdroprush.HostCallListener;
import java.util.ArrayList;
import java.util.List;

/** Records every host call the library makes, with its arguments: "name arg1 arg2". */
final class CallRecorder implements HostCallListener {
    private final List<String> calls = new ArrayList<>();
    private final List<String> history = new ArrayList<>();

    @Override
    public synchronized void called(String hostClass, String method, String... args) {
        StringBuilder call = new StringBuilder(method);
        for (String a : args) call.append(' ').append(a);
        calls.add(call.toString());
        history.add(hostClass.substring(hostClass.lastIndexOf('/') + 1) + "." + call);
    }

    /** Every call so far, each with its class ("gumdroprush.askAd", "AnalysisUtil.getDeviceID"). */
    synchronized List<String> history() {
        return new ArrayList<>(history);
    }

    /** The calls since the previous take. */
    synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
