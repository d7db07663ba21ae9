#include "game/analytics/KoviIO.h"

#include "engine/io/PreferenceFile.h"
#include "game/progress/Base64.h"

namespace {
// The engine's plain bool entry that marks an installation which has run before. The odd
// name is what installations in the field already carry.
const char* const kSeenMarker = "icon@2x";
}  // namespace

std::string koviSaveData(const unsigned char* bytes, unsigned int length) {
    return Base64Encode(bytes, length);
}

std::string koviParseData(const std::string& text) { return Base64Decode(text); }

std::shared_ptr<const std::string> KoviIO::saveDataByKeyValue(const std::string& key, const std::string& value) {
    auto& file = eng::PreferenceFile::instance();
    auto stored = std::make_shared<const std::string>(
        koviSaveData(reinterpret_cast<const unsigned char*>(value.data()), static_cast<unsigned int>(value.size())));
    file.setShared(key, stored);
    file.flush();
    return stored;
}

std::string KoviIO::loadDataByKey(const std::string& key) {
    return koviParseData(eng::PreferenceFile::instance().getString(key, ""));
}

bool KoviIO::isHaveSaveFile() {
    auto& file = eng::PreferenceFile::instance();
    if (file.getBool(kSeenMarker, false)) return true;
    file.setBool(kSeenMarker, true);
    file.flush();
    return false;
}
