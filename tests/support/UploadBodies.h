#pragma once
// Upload documents as the game writes them (sorted members, no spaces, final line feed),
// signed with the game's current settings, built without the game's analytics objects: the
// collector's tests and the load benchmark send many installations' uploads at will.
#include <json/json.h>

#include <string>

struct FakeInstallation {
    std::string deviceId = "install-0001";
    std::string language = "en";
    std::string resolution = "540x960";
    std::string appName = "com.lumora.gumdroprush";
};

// The 23-member profile of one upload sent at `second`.
Json::Value uploadProfile(const FakeInstallation& installation, long long second);
// {"POST_DATA": queues, "POST_INFO": profile} in the game's compact form; `queues` is an
// object of arrays (null for none).
std::string uploadBody(const FakeInstallation& installation, long long second, const Json::Value& queues);

// Records in the game's forms, every value text.
Json::Value launchRecord(long long second);
Json::Value levelRecord(int level, bool passed, long long start, long long end, long long launch);
Json::Value itemRecord(int item, int level, long long second);
