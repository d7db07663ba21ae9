/*
 * Turns typed preferences into text and back. Every typed getter and setter ends in the string
 * pair, which hashes the key, wraps the value and passes both to the one PreferenceFile. No type
 * is stored beside a value, so the reader's choice of getter decides how the text is parsed. The
 * object holds no values itself.
 */
#include "game/progress/UserDefaultEncrypt.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/app/Session.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/Base64.h"
#include "game/progress/Md5.h"

namespace {

// Two Base64 layers, outermost removed first by unwrap: "true" becomes "dHJ1ZQ==" and then
// "ZEhKMVpRPT0=". A different number of layers would make existing entries unreadable.
std::string wrap(const std::string& text) { return Base64Encode(Base64Encode(text)); }
std::string unwrap(const std::string& stored) { return Base64Decode(Base64Decode(stored)); }

// The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes always suffice.
std::string intText(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string doubleText(double value) {
    // "%f" of a huge double runs to over 300 digits; size the buffer from the text itself.
    const int needed = std::snprintf(nullptr, 0, "%f", value);
    std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    // The size passed counts the terminator, which lands on the string's own closing null; passing
    // size() alone would cut off the last digit.
    std::snprintf(out.data(), out.size() + 1, "%f", value);
    return out;
}

}  // namespace

UserDefaultEncrypt* UserDefaultEncrypt::sharedUserDefault() {
    return &eng::Session::current().keep<UserDefaultEncrypt>([] {
        auto store = std::make_unique<UserDefaultEncrypt>(Key());
        store->init();
        return store;
    });
}

void UserDefaultEncrypt::purgeSharedUserDefault() { eng::Session::current().end<UserDefaultEncrypt>(); }

bool UserDefaultEncrypt::init() { return true; }

// A null key hashes like the empty string, so the two share one entry.
std::string UserDefaultEncrypt::storedKey(const char* key) { return md5Hex(key ? key : ""); }

std::string UserDefaultEncrypt::getStringForKey(const char* key) { return getStringForKey(key, ""); }

std::string UserDefaultEncrypt::getStringForKey(const char* key, const std::string& defaultValue) {
    // The default is wrapped as well because unwrap runs on whatever comes back, stored or not;
    // plain text would be decoded into something else.
    return unwrap(eng::PreferenceFile::instance().getString(storedKey(key), wrap(defaultValue)));
}

bool UserDefaultEncrypt::getBoolForKey(const char* key) { return getBoolForKey(key, false); }

bool UserDefaultEncrypt::getBoolForKey(const char* key, bool defaultValue) {
    // Only the exact text "true" counts: a stored "1" reads as false even when the default is
    // true.
    return getStringForKey(key, defaultValue ? "true" : "false") == "true";
}

int UserDefaultEncrypt::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }

int UserDefaultEncrypt::getIntegerForKey(const char* key, int defaultValue) {
    // strtol, not atoi: atoi is undefined for text out of range, which a damaged entry can be.
    const std::string text = getStringForKey(key, intText(defaultValue));
    // Parsing stops at the first character that is no digit, and text with no leading number gives
    // 0, not the default.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a bare cast would change the number; 3000000000 reads as
    // 2147483647 instead.
    if (value > 2147483647L) return 2147483647;
    if (value < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

double UserDefaultEncrypt::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }

double UserDefaultEncrypt::getDoubleForKey(const char* key, double defaultValue) {
    return std::strtod(getStringForKey(key, doubleText(defaultValue)).c_str(), nullptr);
}

float UserDefaultEncrypt::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }

float UserDefaultEncrypt::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

void UserDefaultEncrypt::setStringForKey(const char* key, const std::string& value) {
    eng::PreferenceFile::instance().setString(storedKey(key), wrap(value));
}

void UserDefaultEncrypt::setBoolForKey(const char* key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

void UserDefaultEncrypt::setIntegerForKey(const char* key, int value) { setStringForKey(key, intText(value)); }

// The "%f" text keeps six decimals, so 0.0000001 is stored as "0.000000" and reads back as zero.
// Floats take this same path.
void UserDefaultEncrypt::setDoubleForKey(const char* key, double value) {
    setStringForKey(key, doubleText(value));
}

void UserDefaultEncrypt::setFloatForKey(const char* key, float value) {
    setDoubleForKey(key, static_cast<double>(value));
}

void UserDefaultEncrypt::flush() { eng::PreferenceFile::instance().flush(); }

std::string UserDefaultEncrypt::getXMLFilePath() { return eng::PreferenceFile::instance().path(); }

bool UserDefaultEncrypt::isXMLFileExist() { return eng::PreferenceFile::instance().fileExists(); }
