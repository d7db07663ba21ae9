#pragma once
// The short texts of a screen, from "<language>/All_infoTips.plist". A key missing from the
// player's language falls back to the English table, then to an empty text, so a gap in one
// translation shows the English words rather than nothing.
#include <map>
#include <set>
#include <string>

class TipsTable {
public:
    // Loads the table of the language (and English as the fallback); false when neither
    // file could be read. Another table of the language folder (Spoken.plist) the same way.
    bool load(const std::string& languageCode, const std::string& table = "All_infoTips.plist");
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const;
    // Every key the table answers, from its language or the fallback.
    std::set<std::string> keys() const;

private:
    static bool readInto(const std::string& resource, std::map<std::string, std::string>& out);
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> fallback_;
};
