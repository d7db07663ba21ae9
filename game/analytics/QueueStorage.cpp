#include "game/analytics/QueueStorage.h"

#include "engine/io/PreferenceFile.h"
#include "game/analytics/KoviIO.h"
#include "game/progress/Md5.h"
#include "game/progress/SimpleEncode.h"

void saveQueueText(const std::string& key, const std::string& text, bool encodeFlag) {
    if (encodeFlag) {
        KoviIO::saveDataByKeyValue(md5Hex(key), simple_encode(text));
        return;
    }
    auto& file = eng::PreferenceFile::instance();
    file.setString(key, text);
    file.flush();
}

std::string loadQueueText(const std::string& key, bool encodeFlag) {
    if (encodeFlag) return simple_decode(KoviIO::loadDataByKey(md5Hex(key)));
    return eng::PreferenceFile::instance().getString(key, "");
}
