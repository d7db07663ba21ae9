#pragma once
// Key/value saving of Base64 text in the plain preference file, for the analytics queues
// when they are kept in their encoded form. Keys are stored as given.
#include <memory>
#include <string>

std::string koviSaveData(const unsigned char* bytes, unsigned int length);
std::string koviParseData(const std::string& text);

class KoviIO {
public:
    // Stores the Base64 of value under key and hands the file to its writer at once; returns
    // the stored value's handle (PreferenceFile::getShared).
    static std::shared_ptr<const std::string> saveDataByKeyValue(const std::string& key, const std::string& value);
    // The decoded value under key; "" when absent.
    static std::string loadDataByKey(const std::string& key);
    // False exactly once in the life of an installation (it marks the file on that call).
    static bool isHaveSaveFile();
};
