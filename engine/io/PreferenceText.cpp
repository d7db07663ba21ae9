/*
 * Turns the preference map into XML text and back, and picks which text a launch starts from.
 * Serialising and parsing mirror each other: an entry is either plain or has both its key and its
 * value in hex, and the encoding attribute tells the parser which. The launch choice runs the
 * parser on the main file first and on the backup only if that gives nothing. Its result separates
 * a store that may be saved from one whose problem text forbids writing.
 */
#include "engine/io/PreferenceText.h"

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/core/Hex.h"
#include "engine/core/Log.h"
#include "engine/io/XmlText.h"

namespace eng {

namespace {

const char kRootName[] = "preferences";
const char kEntryName[] = "entry";
const char kKeyAttribute[] = "key";
// An entry whose key or value XML cannot carry as it is (see XmlText.h) is written with both
// hex-encoded and this attribute set to "hex".
const char kEncodingAttribute[] = "encoding";
const char kHexEncoding[] = "hex";

// Values are kept byte for byte: no end-of-line folding, and blank values stay blank.
constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;

using Status = FileUtils::ReadResult::Status;

// The text in what follows the path directly, so a non-empty one brings its own leading comma and
// space.
std::string unreadable(const std::string& path, const FileUtils::ReadResult& read, const char* what) {
    return "cannot read " + path + what + " (" + read.problem +
           "); the saved progress is left as it is and nothing is saved this run";
}

}  // namespace

// Every value pointer must be non-null, since each is dereferenced here. The map's order makes
// equal entries give equal text.
std::string serialisePreferences(const PreferenceEntries& entries) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(kRootName);
    for (const auto& [key, value] : entries) {
        pugi::xml_node entry = root.append_child(kEntryName);
        // One attribute covers the pair, so a single unfit half sends both to hex: key "a", tab,
        // "b" with value "1" is written as key 610962 and text 31.
        const bool plain = fitsXml(key, true) && fitsXml(*value, false);
        entry.append_attribute(kKeyAttribute) = (plain ? key : hexEncode(key)).c_str();
        if (!plain) entry.append_attribute(kEncodingAttribute) = kHexEncoding;
        // An empty value gets no text node; the parser reads the missing text as "", so the key
        // still survives.
        if (!value->empty())
            entry.append_child(pugi::node_pcdata).set_value((plain ? *value : hexEncode(*value)).c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// Adds to entries without clearing them, and a repeated key keeps its last value. On false,
// entries are untouched.
bool parsePreferences(const std::string& text, PreferenceEntries& entries, std::string& why) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    pugi::xml_node root = doc.child(kRootName);
    // pugixml can leave a partial tree after an error, so finding the root is not enough: a
    // truncated file is rejected whole instead of loading its first entries.
    if (!parsed || !root) {
        why = parsed ? "no preferences element" : parsed.description();
        return false;
    }
    for (pugi::xml_node entry : root.children(kEntryName)) {
        pugi::xml_attribute key = entry.attribute(kKeyAttribute);
        if (!key) continue;
        // A missing attribute reads as "", so it takes the plain path.
        if (std::strcmp(entry.attribute(kEncodingAttribute).value(), kHexEncoding) != 0) {
            entries[key.value()] = std::make_shared<const std::string>(entry.text().get());
            continue;
        }
        const auto rawKey = hexDecode(key.value());
        const auto rawValue = hexDecode(entry.text().get());
        // An entry that does not decode is left out, and the rest of the file still loads.
        if (rawKey && rawValue) entries[*rawKey] = std::make_shared<const std::string>(*rawValue);
    }
    return true;
}

LoadedPreferences choosePreferences(const FileUtils::ReadResult& file, const std::string& path,
                                    const std::function<FileUtils::ReadResult()>& readBackup,
                                    const std::string& backupPath) {
    LoadedPreferences loaded;
    if (file.status == Status::Unreadable) {
        loaded.problem = unreadable(path, file, "");
        logLine("preferences: %s", loaded.problem.c_str());
        return loaded;
    }
    std::string why;
    if (file.status == Status::Ok) {
        if (parsePreferences(file.data, loaded.entries, why)) {
            loaded.fileIntact = true;
            return loaded;
        }
        loaded.entries.clear();
    }

    // The file is missing or damaged: the backup holds the state before the last write.
    const FileUtils::ReadResult backup = readBackup();
    // Unreadable and whole files have already returned, so a file that is not missing here is one
    // that failed to parse.
    const bool missing = file.status == Status::Missing;
    if (backup.status == Status::Unreadable) {
        loaded.problem = unreadable(backupPath, backup, missing ? ", the backup of the missing file" : ", the backup of a damaged file");
        logLine("preferences: %s", loaded.problem.c_str());
        return loaded;
    }
    // Stays as it is when there is no backup to parse, and then fills the brackets in the last log
    // line.
    std::string backupWhy = "none there";
    if (backup.status == Status::Ok && parsePreferences(backup.data, loaded.entries, backupWhy)) {
        if (missing)
            logLine("preferences: %s is missing; using the backup %s", path.c_str(), backupPath.c_str());
        else
            logLine("preferences: %s is unreadable (%s); using the backup %s", path.c_str(), why.c_str(),
                    backupPath.c_str());
        // fileIntact stays false, so the next write does not take the bad file for a good backup.
        return loaded;
    }
    loaded.entries.clear();
    if (missing && backup.status == Status::Missing)
        logLine("preferences: %s not found; starting with defaults", path.c_str());
    else if (missing)
        logLine("preferences: %s not found and its backup is damaged (%s); starting with defaults", path.c_str(),
                backupWhy.c_str());
    else
        logLine("preferences: %s is unreadable (%s) and so is its backup (%s); starting with defaults", path.c_str(),
                why.c_str(), backupWhy.c_str());
    // With problem empty, this empty store may be saved.
    return loaded;
}

}  // namespace eng
