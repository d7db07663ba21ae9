/*
 * Keeps two key-to-text maps, the chosen language's and the English one, and answers each lookup
 * from the first that has the key.
 */
#include "game/screens/TipsTable.h"

#include "engine/core/Log.h"
#include "engine/io/Plist.h"

// Adds to the map only once the file has parsed as a dictionary, so a failed read leaves it as it
// was.
bool TipsTable::readInto(const std::string& resource, std::map<std::string, std::string>& out) {
    std::optional<eng::PlistValue> root = eng::loadPlistResource(resource);
    if (!root || !root->isDict()) return false;
    for (const std::string& key : root->keys()) out[key] = (*root)[key].asString();
    return true;
}

bool TipsTable::load(const std::string& languageCode, const std::string& table) {
    // Emptied first, so a reload keeps no texts from the language before.
    texts_.clear();
    fallback_.clear();
    const bool own = readInto(languageCode + "/" + table, texts_);
    // For English itself the table is not read twice, and the fallback stays empty.
    const bool english = languageCode == "en" ? own : readInto("en/" + table, fallback_);
    if (!own) eng::logLine("tips: %s/%s could not be read", languageCode.c_str(), table.c_str());
    return own || english;
}

bool TipsTable::has(const std::string& key) const { return texts_.count(key) || fallback_.count(key); }

std::set<std::string> TipsTable::keys() const {
    std::set<std::string> out;
    for (const auto* table : {&texts_, &fallback_})
        for (const auto& entry : *table) out.insert(entry.first);
    return out;
}

std::string TipsTable::get(const std::string& key) const {
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second;
    it = fallback_.find(key);
    return it != fallback_.end() ? it->second : std::string();
}
