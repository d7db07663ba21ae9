package com.lumora.DeviceUtil;

import java.util.TimeZone;

/**
 * Device facts of a Java VM on a desktop or a server, as privacy-safe as the desktop host's:
 * the random installation id, the operating system's name and version, the processor
 * architecture, no operator, no subscriber id, no country, the game's language and frame size.
 */
public class JvmDeviceFacts implements DeviceFacts {
    private final String language;
    private final int frameWidth;
    private final int frameHeight;

    public JvmDeviceFacts(String language, int frameWidth, int frameHeight) {
        this.language = language;
        this.frameWidth = frameWidth;
        this.frameHeight = frameHeight;
    }

    @Override
    public String deviceId() {
        return InstallationId.get();
    }

    @Override
    public String deviceIdType() {
        return "installation";
    }

    @Override
    public String osVersion() {
        return System.getProperty("os.name", "") + " " + System.getProperty("os.version", "");
    }

    @Override
    public String phoneModel() {
        // The host name is left out on purpose: it can name a person.
        return "jvm " + System.getProperty("os.arch", "");
    }

    @Override
    public String operator() {
        return "";
    }

    @Override
    public String imsi() {
        return "";
    }

    @Override
    public String access() {
        return "unknown";
    }

    @Override
    public String country() {
        return "";
    }

    @Override
    public String timeZone() {
        int offsetMinutes = TimeZone.getDefault().getOffset(System.currentTimeMillis()) / 60000;
        char sign = offsetMinutes < 0 ? '-' : '+';
        int minutes = Math.abs(offsetMinutes);
        return String.format("GMT%c%02d:%02d", sign, minutes / 60, minutes % 60);
    }

    @Override
    public String language() {
        return language;
    }

    @Override
    public String packageName() {
        return "com.lumora.gumdroprush";
    }

    @Override
    public String version() {
        return "1.0";
    }

    @Override
    public String screenResolution() {
        return frameWidth + "x" + frameHeight;
    }

    @Override
    public String channelId() {
        return "jvm";
    }

    @Override
    public String channelType() {
        return "direct";
    }
}
