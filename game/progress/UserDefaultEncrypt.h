#pragma once
// The game's own preference store. Nothing readable reaches the file: each key is stored
// as its MD5 hex digest and each value as Base64 of Base64 of its text form. Typed values
// use the text forms "true"/"false", "%d" and "%f", so a double written as 739000 reads
// back through the integer getter as 739000.
#include <string>

class UserDefaultEncrypt final {
public:
    static UserDefaultEncrypt* sharedUserDefault();
    static void purgeSharedUserDefault();

    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);

    void setStringForKey(const char* key, const std::string& value);
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setDoubleForKey(const char* key, double value);
    void setFloatForKey(const char* key, float value);

    // Setters never write the file; callers flush after a group of writes.
    void flush();

    std::string getXMLFilePath();
    bool isXMLFileExist();

    // The stored key for a game key (tools that show the store use it too).
    static std::string storedKey(const char* key);

    virtual bool init();

    // Only sharedUserDefault() can make the key, so the instance stays the only one.
    class Key {
        friend class UserDefaultEncrypt;
        Key() = default;
    };
    explicit UserDefaultEncrypt(Key) {}
};
