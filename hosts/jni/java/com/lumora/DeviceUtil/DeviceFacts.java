package com.lumora.DeviceUtil;

/**
 * The facts the analytics class reports, one method per static method of {@link AnalysisUtil}.
 * A phone's build supplies its own; {@link JvmDeviceFacts} is the one for a desktop JVM.
 * None may return anything that names or traces a person.
 */
public interface DeviceFacts {
    String deviceId();

    String deviceIdType();

    String osVersion();

    String phoneModel();

    String operator();

    String imsi();

    String access();

    String country();

    String timeZone();

    String language();

    String packageName();

    String version();

    String screenResolution();

    String channelId();

    String channelType();
}
