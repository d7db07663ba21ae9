// The configuration and device profile: which host fact lands in which field, what a device
// without the host class sends, and the signature the collection server checks.
#include "tests/analytics/AnalyticsFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "game/analytics/DesktopAnalyticsHost.h"
#include "game/analytics/lmAnalysisForAndroid.h"
#include "game/progress/Md5.h"

namespace {

// HostCalls finds a static method by class, name and signature together, so this path must match
// the one the profile code asks for; otherwise the facts registered here are not found and the
// getters give empty text.
const char* const kHostClass = "com/lumora/DeviceUtil/AnalysisUtil";

// The lambda keeps its own copy of the value, so the answer outlives the caller's temporary. SetUp
// clears the registry, so facts registered by one test do not reach the next.
void registerFact(const std::string& name, eng::HostValue value) {
    eng::HostCalls::instance().registerStatic(kHostClass, name, "()Ljava/lang/String;",
                                              [value](const std::vector<std::string>&) { return value; });
}

// The getter is a pointer to a const member function, which lets one loop check each row by
// calling it on the singleton.
struct HostFact {
    const char* method;
    std::string (lmAnalysis::*getter)() const;
};

// Pairs each host method with the getter its answer must come out of. The names on the two sides
// often differ (getAccess and getLmAccess, but getAndroidVersion and getLmOSversion), so the
// pairing is the expectation itself. A new host fact needs a row here to be covered by the loops
// below.
const HostFact kHostFacts[] = {
    {"getDeviceID", &lmAnalysis::getLmDeviceID},
    {"getAndroidVersion", &lmAnalysis::getLmOSversion},
    {"getPhoneModel", &lmAnalysis::getLmPhoneModel},
    {"getOperator", &lmAnalysis::getLmOperators},
    {"getAccess", &lmAnalysis::getLmAccess},
    {"getCountry", &lmAnalysis::getLmCountry},
    {"getTimeZone", &lmAnalysis::getLmTime_zone},
    {"getLanguage", &lmAnalysis::getLmLanguage},
    {"getIMSI", &lmAnalysis::getLmImsi},
    {"getDeviceIDType", &lmAnalysis::getLmDevice_id_type},
    {"getPackageName", &lmAnalysis::getLmAppPackageName},
    {"getVersion", &lmAnalysis::getLmVersion},
    {"getScreenResolution", &lmAnalysis::getLmResolution},
    {"getChannelID", &lmAnalysis::getLmChannelID},
    {"getChannelType", &lmAnalysis::getLmChannelType},
};

}  // namespace

using ProfileTest = AnalyticsFixture;

TEST_F(ProfileTest, EachHostFactLandsInItsOwnField) {
    // Every method answers with its own name, so a field wired to the wrong method shows.
    for (const HostFact& fact : kHostFacts) registerFact(fact.method, eng::HostValue::string(std::string("v-") + fact.method));
    Settings::instance().set("analytics_url", "http://127.0.0.1:9/custom/");
    Settings::instance().set("analytics_signing_constant", "Zq8Wx7Vc");

    // Facts and settings are put in place first because the settings are handed over with this
    // call. Changing them afterwards would not test what a launch does.
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    for (const HostFact& fact : kHostFacts) {
        // For the getCountry row this calls a->getLmCountry() and expects "v-getCountry"; the
        // method name is streamed so a failure tells which row is wrong.
        EXPECT_EQ((a->*fact.getter)(), std::string("v-") + fact.method) << fact.method;
    }
    EXPECT_EQ(a->getLmSeverURL(), "http://127.0.0.1:9/custom/");
    EXPECT_EQ(a->getLmPassWordMd5(), "Zq8Wx7Vc");
    // From here on the values come from no host method: plain storage, the debug text before
    // setLmIsdebug is called, the SDK version, and two identifiers that stay empty.
    EXPECT_FALSE(a->getLmFlag());
    EXPECT_EQ(a->getLmIsdebug(), "NO");
    EXPECT_EQ(a->getLmSdk_version(), "5");
    EXPECT_EQ(a->getLmIdfv(), "");
    EXPECT_EQ(a->getLmIdfa(), "");
}

TEST_F(ProfileTest, MissingOrNullHostMethodsGiveEmptyText) {
    // Three ways to have no text: a method that answers with a null string, one registered under
    // another signature, and one not registered at all. Each must end as an empty string.
    registerFact("getDeviceID", eng::HostValue::nullString());
    // Same name, other signature: not the method the profile asks for.
    eng::HostCalls::instance().registerStatic(kHostClass, "getPhoneModel", "()I",
                                              [](const std::vector<std::string>&) { return eng::HostValue::integer(7); });
    EXPECT_EQ(lmAnalysisForAndroid::getJavaString("getDeviceID"), "");
    EXPECT_EQ(lmAnalysisForAndroid::getJavaString("getPhoneModel"), "");
    EXPECT_EQ(lmAnalysisForAndroid::getJavaString("noSuchMethod"), "");
}

TEST_F(ProfileTest, WithoutHostTheSignatureCoversOnlyTimeSeparatorsAndConstant) {
    Settings::instance().set("analytics_signing_constant", "Zq8Wx7Vc");
    Settings::instance().set("analytics_separator", "<@@@@>");
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    for (const HostFact& fact : kHostFacts) EXPECT_EQ((a->*fact.getter)(), "") << fact.method;

    // With no device id and no package name, the signed text is an empty id, "_" and the second,
    // then the separator, nothing, the separator again and the constant. The two separators
    // therefore stand side by side.
    EXPECT_EQ(a->get_md5(), md5Hex("_1700000000<@@@@><@@@@>Zq8Wx7Vc"));
    Json::Value info = a->get_post_info();
    // The virtual clock does not move between the two calls, so the signature inside the profile
    // must equal the one asked for directly.
    EXPECT_EQ(info["MD5"].asString(), md5Hex("_1700000000<@@@@><@@@@>Zq8Wx7Vc"));
    EXPECT_EQ(info["post_id"].asString(), "_1700000000");
}

TEST_F(ProfileTest, PostIdTimeAndSignatureFollowTheClock) {
    registerFact("getDeviceID", eng::HostValue::string("abc"));
    registerFact("getPackageName", eng::HostValue::string("com.lumora.gumdroprush"));
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    // The clock is moved after lmConfig to show that post id, time and signature are worked out at
    // each call and not fixed at configuration. The fraction is cut, not rounded: 1234567890.75
    // gives 1234567890.
    eng::Clock::instance().set(1234567890.75);
    EXPECT_EQ(a->get_post_id(), "abc_1234567890");
    EXPECT_EQ(a->get_post_device_time(), "1234567890");
    // Separator and constant are read from the settings, so this test holds for whatever defaults
    // they have.
    const std::string sep = Settings::instance().getString("analytics_separator");
    const std::string constant = Settings::instance().getString("analytics_signing_constant");
    EXPECT_EQ(a->get_md5(), md5Hex("abc_1234567890" + sep + "com.lumora.gumdroprush" + sep + constant));
    EXPECT_EQ(lmAnalysis::getTime_stamp(), 1234567890UL);
}

TEST_F(ProfileTest, PostInfoCarriesExactlyTheProfileMembers) {
    for (const HostFact& fact : kHostFacts) registerFact(fact.method, eng::HostValue::string(std::string("v-") + fact.method));
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    a->setLmIsdebug("false");
    Json::Value info = a->get_post_info();

    const std::vector<std::string> expectedKeys = {
        "MD5", "access", "appname", "channel_id", "channel_type", "country", "device_id", "device_id_type",
        "idfa", "idfv", "imsi", "isdebug", "language", "operators", "os_type", "os_version", "phone_model",
        "post_device_time", "post_id", "resolution", "sdk_version", "time_zone", "version"};
    // JsonCpp returns member names in sorted order, capitals before small letters, so the list
    // above must be kept in that order. Comparing whole lists catches an extra member as well as a
    // lost one: fifteen host facts and eight values the code supplies.
    EXPECT_EQ(info.getMemberNames(), expectedKeys);
    // Numbers such as the time and the SDK version travel as strings too.
    for (const auto& key : expectedKeys) EXPECT_TRUE(info[key].isString()) << key;
    EXPECT_EQ(info["os_type"].asString(), "android");
    EXPECT_EQ(info["isdebug"].asString(), "false");
    EXPECT_EQ(info["appname"].asString(), "v-getPackageName");
    EXPECT_EQ(info["os_version"].asString(), "v-getAndroidVersion");
    EXPECT_EQ(info["resolution"].asString(), "v-getScreenResolution");
    EXPECT_EQ(info["post_device_time"].asString(), "1700000000");
}

// The constant goes into the MD5 text only. Searching the whole serialised profile covers names
// and values alike, wherever the constant might turn up.
TEST_F(ProfileTest, SigningConstantIsNotInThePostInfo) {
    Settings::instance().set("analytics_signing_constant", "Zq8Wx7Vc");
    registerFact("getDeviceID", eng::HostValue::string("abc"));
    lmAnalysis::lmConfig(Settings::instance().analytics());
    std::string written = lmAnalysis::sharedlmAnalysis()->get_post_info().toStyledString();
    EXPECT_EQ(written.find("Zq8Wx7Vc"), std::string::npos);
}

// The desktop host class answers every method the profile asks for, and identifies the
// installation by a random id it keeps, not by anything of the machine.
TEST_F(ProfileTest, DesktopHostGivesAStableInstallationIdAndNoSubscriberId) {
    registerDesktopAnalyticsHost();
    lmAnalysis::lmConfig(Settings::instance().analytics());
    lmAnalysis* a = lmAnalysis::sharedlmAnalysis();
    const std::string id = a->getLmDeviceID();
    ASSERT_EQ(id.size(), 32u);
    // npos means no character outside the lower-case hexadecimal digits was found.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(a->getLmImsi(), "");
    EXPECT_EQ(a->getLmAppPackageName(), "com.lumora.gumdroprush");
    EXPECT_FALSE(a->getLmOSversion().empty());
    EXPECT_EQ(a->getLmDevice_id_type(), "installation");
    auto file = eng::FileUtils::readFile(folder_ + "/installation-id");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, id + "\n");

    // The next launch reads the same id back.
    reboot();
    // reboot() rebuilds the singletons but leaves the host registry alone, so the desktop methods
    // are still registered and only the configuration has to be repeated.
    lmAnalysis::lmConfig(Settings::instance().analytics());
    EXPECT_EQ(lmAnalysis::sharedlmAnalysis()->getLmDeviceID(), id);
}

// A FIFO, or a link to a device, in the id's place would stall the launch or never end: the
// id then lasts for the run, and what is there stays as it is.
TEST_F(ProfileTest, AnInstallationIdThatIsNotAFileIsNeitherReadNorReplaced) {
    const std::string path = folder_ + "/installation-id";
    // Each maker needs the path free, since both calls fail if something is already there; the
    // loop unlinks the entry at the end of each round.
    const std::function<int()> makes[] = {
        [&] { return ::mkfifo(path.c_str(), 0644); },
        [&] { return ::symlink("/dev/zero", path.c_str()); },
    };
    for (const auto& make : makes) {
        ASSERT_EQ(make(), 0);
        // lstat describes the entry itself. stat would follow the link and report /dev/zero,
        // hiding a replaced link.
        struct stat before {};
        ::lstat(path.c_str(), &before);
        const std::string id = desktopInstallationId();
        EXPECT_EQ(id.size(), 32u);
        // With nowhere to store it, each call draws a new id, so two equal answers would mean the
        // first was saved after all.
        EXPECT_NE(desktopInstallationId(), id) << "a run-only id was kept somewhere";
        struct stat after {};
        ::lstat(path.c_str(), &after);
        // A replacement by renaming a new file into place would show as another inode, and a
        // changed type or permission as another mode.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        ::unlink(path.c_str());
    }
}

TEST_F(ProfileTest, DamagedInstallationIdIsReplaced) {
    // Unlike the FIFO and the link, this is an ordinary file with wrong content, so it may be
    // overwritten. The second call below gets the same id only if the new one was written.
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(folder_ + "/installation-id", "not an id\n"));
    const std::string id = desktopInstallationId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, "not an id");
    EXPECT_EQ(desktopInstallationId(), id);
}
