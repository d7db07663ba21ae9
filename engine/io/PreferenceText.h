#pragma once
// The preference file's text and the choice of what a launch reads: the file, or the backup
// the write before it left beside it. Pure functions over what was read, so every way a
// file can be damaged or missing is one call (tests, the fuzzing harness); PreferenceFile
// does the reading and the writing.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/io/FileUtils.h"

namespace eng {

// Values are never changed once stored, only replaced: a snapshot shares them with the file.
using PreferenceEntries = std::map<std::string, std::shared_ptr<const std::string>>;

std::string serialisePreferences(const PreferenceEntries& entries);
// The entries of a preference file's text; false (and why) when it is not one.
bool parsePreferences(const std::string& text, PreferenceEntries& entries, std::string& why);

struct LoadedPreferences {
    PreferenceEntries entries;
    // Non-empty: what is on the disk cannot be read, may hold progress, and must not be
    // written over; nothing is saved this run.
    std::string problem;
    // The file on disk loaded whole: the next write may keep it as the backup.
    bool fileIntact = false;
};

// A file that reads and parses is used. A missing file falls back to a whole backup (the
// file was removed by something else; its last state is in the backup), and a file whose
// text does not parse (torn, truncated, a damaged byte) falls back to the backup too. Only a
// missing file with no backup is a first launch. A file, or a backup that is needed, that is
// there but cannot be read leaves the store empty with `problem` set. One log line for each
// launch that is not a clean read of the file. The backup is read only when it is needed.
LoadedPreferences choosePreferences(const FileUtils::ReadResult& file, const std::string& path,
                                    const std::function<FileUtils::ReadResult()>& readBackup,
                                    const std::string& backupPath);

}  // namespace eng
