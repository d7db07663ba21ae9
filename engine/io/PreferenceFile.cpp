#include "engine/io/PreferenceFile.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "engine/core/Hex.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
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

using Value = std::shared_ptr<const std::string>;
// Values are never changed once stored, only replaced: a snapshot shares them with the file.
using Entries = std::map<std::string, Value>;

const Value& emptyValue() {
    static const Value empty = std::make_shared<const std::string>();
    return empty;
}

std::string serialise(const Entries& entries) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(kRootName);
    for (const auto& [key, value] : entries) {
        pugi::xml_node entry = root.append_child(kEntryName);
        const bool plain = fitsXml(key, true) && fitsXml(*value, false);
        entry.append_attribute(kKeyAttribute) = (plain ? key : hexEncode(key)).c_str();
        if (!plain) entry.append_attribute(kEncodingAttribute) = kHexEncoding;
        if (!value->empty())
            entry.append_child(pugi::node_pcdata).set_value((plain ? *value : hexEncode(*value)).c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// The entries of a preference file's text; false (and why) when it is not one.
bool parseEntries(const std::string& text, Entries& entries, std::string& why) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    pugi::xml_node root = doc.child(kRootName);
    if (!parsed || !root) {
        why = parsed ? "no preferences element" : parsed.description();
        return false;
    }
    for (pugi::xml_node entry : root.children(kEntryName)) {
        pugi::xml_attribute key = entry.attribute(kKeyAttribute);
        if (!key) continue;
        if (std::strcmp(entry.attribute(kEncodingAttribute).value(), kHexEncoding) != 0) {
            entries[key.value()] = std::make_shared<const std::string>(entry.text().get());
            continue;
        }
        const auto rawKey = hexDecode(key.value());
        const auto rawValue = hexDecode(entry.text().get());
        if (rawKey && rawValue) entries[*rawKey] = std::make_shared<const std::string>(*rawValue);
    }
    return true;
}

// A damaged file must never stop the game. Text that does not parse (a torn or damaged
// file) falls back to the backup beside it, the file as it was before the last write, and
// only when that fails too to no entries; the next write replaces the damaged file. A file
// that cannot be read at all is another matter (see the header): `problem` says why, and
// the caller must not write over it. `intact` tells whether the file on disk is one to
// keep as the next backup.
Entries load(const std::string& path, const std::string& backupPath, std::string& problem, bool& intact) {
    Entries entries;
    intact = false;
    const FileUtils::ReadResult read = FileUtils::readFileChecked(path);
    if (read.status == FileUtils::ReadResult::Status::Missing) {
        logLine("preferences: %s not found; starting with defaults", path.c_str());
        return entries;
    }
    if (read.status == FileUtils::ReadResult::Status::Unreadable) {
        problem = "cannot read " + path + " (" + std::strerror(read.error) +
                  "); the saved progress is left as it is and nothing is saved this run";
        logLine("preferences: %s", problem.c_str());
        return entries;
    }
    std::string why;
    if (parseEntries(read.data, entries, why)) {
        intact = true;
        return entries;
    }
    entries.clear();
    const FileUtils::ReadResult backup = FileUtils::readFileChecked(backupPath);
    std::string backupWhy = backup.status == FileUtils::ReadResult::Status::Missing ? "none there" : "unreadable";
    if (backup.status == FileUtils::ReadResult::Status::Ok && parseEntries(backup.data, entries, backupWhy)) {
        logLine("preferences: %s is unreadable (%s); using the backup %s", path.c_str(), why.c_str(),
                backupPath.c_str());
        return entries;
    }
    entries.clear();
    logLine("preferences: %s is unreadable (%s) and so is its backup (%s); starting with defaults", path.c_str(),
            why.c_str(), backupWhy.c_str());
    return entries;
}

std::unique_ptr<PreferenceFile> g_instance;
PreferenceFile::FrameWrites g_frameWrites = PreferenceFile::FrameWrites::Background;
std::function<void()> g_writeListener;

}  // namespace

struct PreferenceFile::Impl {
    std::string path;
    std::string backupPath;
    Entries entries;  // main thread only
    bool dirty = false;
    std::string loadProblem;  // non-empty: the file is there but unreadable; never write it

    // Every serialised state gets the next generation; a file write happens only for a
    // generation newer than the one on disk, so an older snapshot can never land after a
    // newer one, whichever thread writes it.
    uint64_t nextGeneration = 1;
    std::mutex ioMutex;
    uint64_t writtenGeneration = 0;
    // Under ioMutex: the file on disk loaded whole or was written by us, so it may become
    // the backup. A damaged one is replaced without taking the backup's place.
    bool diskFileIntact = false;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<std::pair<uint64_t, Entries>> pending;  // a snapshot, serialised by the writer
    bool busy = false;
    bool stopping = false;
    std::thread writer;

    void writeIfNewer(uint64_t generation, const std::string& data) {
        bool wrote = false;
        {
            std::lock_guard<std::mutex> lock(ioMutex);
            if (generation <= writtenGeneration) return;
            wrote = FileUtils::writeFileAtomically(path, data, diskFileIntact ? backupPath : std::string());
            if (wrote) {
                writtenGeneration = generation;
                diskFileIntact = true;
            }
        }
        if (wrote && g_writeListener) g_writeListener();
    }

    // Queues the current entries for the writer; a snapshot still waiting is replaced, the
    // writer only needs the latest. Only the keys and the handles are copied here: the
    // writer makes the XML.
    void handOver() {
        dirty = false;
        if (!loadProblem.empty()) return;
        const uint64_t generation = nextGeneration++;
        if (g_frameWrites == FrameWrites::Inline) {
            writeIfNewer(generation, serialise(entries));
            return;
        }
        Entries snapshot = entries;
        {
            std::lock_guard<std::mutex> lock(mutex);
            pending.emplace(generation, std::move(snapshot));
            startWriter();
        }
        wake.notify_one();
    }

    void writerLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending.has_value() || stopping; });
            if (!pending) break;  // stopping with nothing left to write
            auto job = std::move(*pending);
            pending.reset();
            busy = true;
            lock.unlock();
            writeIfNewer(job.first, serialise(job.second));
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    void startWriter() {
        if (!writer.joinable()) writer = std::thread([this] { writerLoop(); });
    }

    void stopWriter() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (writer.joinable()) writer.join();
    }
};

PreferenceFile& PreferenceFile::instance() {
    if (!g_instance) g_instance.reset(new PreferenceFile());
    return *g_instance;
}

void PreferenceFile::purge() { g_instance.reset(); }

void PreferenceFile::setFrameWrites(FrameWrites mode) { g_frameWrites = mode; }

void PreferenceFile::setWriteListener(std::function<void()> listener) { g_writeListener = std::move(listener); }

PreferenceFile::PreferenceFile() : impl_(std::make_unique<Impl>()) {
    impl_->path = FileUtils::instance().writablePath() + "/UserDefault.xml";
    impl_->backupPath = FileUtils::instance().writablePath() + "/UserDefault.backup.xml";
    impl_->entries = load(impl_->path, impl_->backupPath, impl_->loadProblem, impl_->diskFileIntact);
    if (impl_->loadProblem.empty()) {
        FileUtils::removeStaleTemporaries(impl_->path);
        FileUtils::removeStaleTemporaries(impl_->backupPath);
    }
}

PreferenceFile::~PreferenceFile() {
    // Leaving the process (or a reboot in a test) must not lose what this frame changed.
    if (impl_->dirty) commitFrame();
    impl_->stopWriter();
}

std::string PreferenceFile::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = impl_->entries.find(key);
    return it == impl_->entries.end() ? defaultValue : *it->second;
}

void PreferenceFile::setString(const std::string& key, const std::string& value) {
    auto it = impl_->entries.find(key);
    if (it != impl_->entries.end() && *it->second == value) return;
    impl_->entries[key] = value.empty() ? emptyValue() : std::make_shared<const std::string>(value);
    impl_->dirty = true;
}

std::shared_ptr<const std::string> PreferenceFile::getShared(const std::string& key) const {
    auto it = impl_->entries.find(key);
    return it == impl_->entries.end() ? nullptr : it->second;
}

void PreferenceFile::setShared(const std::string& key, std::shared_ptr<const std::string> value) {
    impl_->entries[key] = value ? std::move(value) : emptyValue();
    impl_->dirty = true;
}

bool PreferenceFile::getBool(const std::string& key, bool defaultValue) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return defaultValue;
    return *it->second == "true";
}

void PreferenceFile::setBool(const std::string& key, bool value) { setString(key, value ? "true" : "false"); }

bool PreferenceFile::hasKey(const std::string& key) const { return impl_->entries.count(key) != 0; }

void PreferenceFile::removeKey(const std::string& key) {
    if (impl_->entries.erase(key) != 0) impl_->dirty = true;
}

std::map<std::string, std::string> PreferenceFile::entries() const {
    std::map<std::string, std::string> copy;
    for (const auto& [key, value] : impl_->entries) copy.emplace(key, *value);
    return copy;
}

void PreferenceFile::flush() { impl_->handOver(); }

void PreferenceFile::commitFrame() {
    if (impl_->dirty) impl_->handOver();
}

void PreferenceFile::waitForWriter() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idle.wait(lock, [this] { return !impl_->pending && !impl_->busy; });
}

std::string PreferenceFile::path() const { return impl_->path; }

std::string PreferenceFile::backupPath() const { return impl_->backupPath; }

bool PreferenceFile::fileExists() const { return FileUtils::fileExists(impl_->path); }

const std::string& PreferenceFile::loadProblem() const { return impl_->loadProblem; }

bool PreferenceFile::savesDisabled() const { return !impl_->loadProblem.empty(); }


}  // namespace eng
