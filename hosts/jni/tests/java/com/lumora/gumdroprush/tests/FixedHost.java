package com.lumora.gumdroprush.tests;

import com.lumora.gumdroprush.StandInHost;

/** The stand-in host with device facts chosen by the test. */
class FixedHost extends StandInHost {
    String deviceId = "device-1";
    String channel = "channel-1";
    String version = "9.9.9";
    int networkState = 3;
    Boolean banners;  // null: as the stand-in host answers

    @Override
    public String deviceId() {
        return deviceId;
    }

    @Override
    public String channel() {
        return channel;
    }

    @Override
    public String version() {
        return version;
    }

    @Override
    public int networkState() {
        return networkState;
    }

    @Override
    public boolean hasBannerAd() {
        return banners == null ? super.hasBannerAd() : banners;
    }
}
