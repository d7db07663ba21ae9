package com.lumora.DeviceUtil;

import com.lumora.gumdroprush.HostCalls;

/**
 * The host's analytics class. The native library calls these static methods by name, each
 * "()Ljava/lang/String;", once at start-up to fill the device profile it signs and uploads.
 * They answer from the {@link DeviceFacts} in place.
 */
public final class AnalysisUtil {
    static final String CLASS_PATH = "com/lumora/DeviceUtil/AnalysisUtil";

    private static volatile DeviceFacts facts = new JvmDeviceFacts("en", 640, 960);

    private AnalysisUtil() {}

    public static void setFacts(DeviceFacts newFacts) {
        if (newFacts == null) throw new IllegalArgumentException("device facts are required");
        facts = newFacts;
    }

    private static DeviceFacts seen(String method) {
        HostCalls.seen(CLASS_PATH, method);
        return facts;
    }

    public static String getDeviceID() {
        return seen("getDeviceID").deviceId();
    }

    public static String getDeviceIDType() {
        return seen("getDeviceIDType").deviceIdType();
    }

    public static String getAndroidVersion() {
        return seen("getAndroidVersion").osVersion();
    }

    public static String getPhoneModel() {
        return seen("getPhoneModel").phoneModel();
    }

    public static String getOperator() {
        return seen("getOperator").operator();
    }

    public static String getIMSI() {
        return seen("getIMSI").imsi();
    }

    public static String getAccess() {
        return seen("getAccess").access();
    }

    public static String getCountry() {
        return seen("getCountry").country();
    }

    public static String getTimeZone() {
        return seen("getTimeZone").timeZone();
    }

    public static String getLanguage() {
        return seen("getLanguage").language();
    }

    public static String getPackageName() {
        return seen("getPackageName").packageName();
    }

    public static String getVersion() {
        return seen("getVersion").version();
    }

    public static String getScreenResolution() {
        return seen("getScreenResolution").screenResolution();
    }

    public static String getChannelID() {
        return seen("getChannelID").channelId();
    }

    public static String getChannelType() {
        return seen("getChannelType").channelType();
    }
}
