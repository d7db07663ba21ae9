// The preference file's reading: the main file and its backup (split at a line "%%backup%%"),
// each present, missing or unreadable by the first byte, through the choice a launch makes,
// with its hex-encoded entries. Whatever is chosen must come back unchanged from the text the
// store would write of it, so a launch never loses what the one before it saved.
#include "tools/fuzz/harnesses/Harness.h"

#include "engine/core/Log.h"
#include "engine/io/PreferenceText.h"

using eng::FileUtils;

namespace {

FileUtils::ReadResult readAs(unsigned how, std::string data) {
    FileUtils::ReadResult read;
    switch (how % 3) {
        case 0:
            read.status = FileUtils::ReadResult::Status::Ok;
            read.data = std::move(data);
            break;
        case 1: read.status = FileUtils::ReadResult::Status::Missing; break;
        default:
            read.status = FileUtils::ReadResult::Status::Unreadable;
            read.problem = "a FIFO, not a regular file";
            break;
    }
    return read;
}

bool same(const eng::PreferenceEntries& a, const eng::PreferenceEntries& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || *i->second != *j->second) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned how = data[0];
    const auto [file, backup] = harness::split(harness::text(data + 1, size - 1), "\n%%backup%%\n");
    bool backupRead = false;
    const eng::LoadedPreferences loaded = eng::choosePreferences(
        readAs(how, file), "UserDefault.xml",
        [&, backup = backup] {
            backupRead = true;
            return readAs(how / 3, backup);
        },
        "UserDefault.backup.xml");
    if (loaded.fileIntact && backupRead) harness::broken("the backup was read beside a whole file");
    if (!loaded.problem.empty() && !loaded.entries.empty()) harness::broken("entries from an unreadable store");

    const std::string written = eng::serialisePreferences(loaded.entries);
    eng::PreferenceEntries again;
    std::string why;
    if (!eng::parsePreferences(written, again, why)) harness::broken("the store cannot read what it wrote");
    if (!same(loaded.entries, again)) harness::broken("an entry changed between a write and the next launch");
    return 0;
}
