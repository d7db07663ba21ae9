#pragma once
// Boots the store and the progress manager on a private folder; reboot() is a new launch
// on the same folder (the exit save runs first, as at a real process end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "tests/store/TempDataFolder.h"

class ProgressFixture : public ::testing::Test {
protected:
    ProgressFixture() {
        // Day numbers come from local time; pin the zone so dates below mean what they say.
        setenv("TZ", "UTC", 1);
        tzset();
        eng::Clock::instance().useVirtual(1766491200.0);  // 2025-12-23 12:00 UTC
    }
    ~ProgressFixture() override {
        ViveRazeManager::destroyViveRazeManager();
        UserDefaultEncrypt::purgeSharedUserDefault();
        eng::PreferenceFile::purge();
        eng::Clock::instance().useWall();
    }
    void shutDown() {
        ViveRazeManager::destroyViveRazeManager();
        UserDefaultEncrypt::purgeSharedUserDefault();
        eng::PreferenceFile::purge();
    }
    ViveRazeManager* reboot() {
        shutDown();
        return getViveRazeManager();
    }
    UserDefaultEncrypt& store() { return *UserDefaultEncrypt::sharedUserDefault(); }
    // Seconds since the epoch of a UTC calendar moment.
    static double at(int year, int month, int day, int hour = 12) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        return static_cast<double>(timegm(&t));
    }

    TempDataFolder folder;
};
