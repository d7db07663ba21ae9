#pragma once
// Boots the store and the progress manager on a private folder, in a game session of the
// test's own; reboot() is a new launch on the same folder (the exit save runs first, as at a
// real process end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/app/Session.h"
#include "engine/core/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "tests/store/TempDataFolder.h"

class ProgressFixture : public ::testing::Test {
protected:
    ProgressFixture() {
        session_.emplace();
        eng::FileUtils::instance().setWritablePath(folder.path);
        // Day numbers come from local time; pin the zone so dates below mean what they say.
        setenv("TZ", "UTC", 1);
        tzset();
        eng::Clock::instance().useVirtual(1766491200.0);  // 2025-12-23 12:00 UTC
    }
    // The session ends (with the exit save) before the folder goes.
    ~ProgressFixture() override { session_.reset(); }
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
    std::optional<eng::Session> session_;
};
