/*
 * Saves and loads one queue's text in the preference file, plain or encoded as encodeFlag says. A
 * key has to be used with the same flag in all three functions, since the flag decides which entry
 * they touch.
 */
#include "game/analytics/QueueStorage.h"

#include "engine/io/PreferenceFile.h"
#include "game/analytics/KoviIO.h"
#include "game/progress/Md5.h"
#include "game/progress/SimpleEncode.h"

std::shared_ptr<const std::string> saveQueueText(const std::string& key, const std::string& text, bool encodeFlag) {
    if (encodeFlag) return KoviIO::saveDataByKeyValue(md5Hex(key), simple_encode(text));
    auto& file = eng::PreferenceFile::instance();
    auto value = std::make_shared<const std::string>(text);
    file.setShared(key, value);
    file.flush();
    return value;
}

std::string loadQueueText(const std::string& key, bool encodeFlag) {
    // Undoes the save in reverse order: KoviIO removes the Base64 first, then simple_decode the
    // scrambling.
    if (encodeFlag) return simple_decode(KoviIO::loadDataByKey(md5Hex(key)));
    return eng::PreferenceFile::instance().getString(key, "");
}

std::shared_ptr<const std::string> storedQueueValue(const std::string& key, bool encodeFlag) {
    return eng::PreferenceFile::instance().getShared(encodeFlag ? md5Hex(key) : key);
}
