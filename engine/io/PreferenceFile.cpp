#include "engine/io/PreferenceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceText.h"

namespace eng {

namespace {

using Value = std::shared_ptr<const std::string>;
using Entries = PreferenceEntries;

const Value& emptyValue() {
    // Never destroyed: a game ending while the process exits may still store "".
    static const Value* empty = new Value(std::make_shared<const std::string>());
    return *empty;
}

// Something at the backup's name that is not a file the store made (a folder, a FIFO, a
// device) is not ours to replace: writes then keep no backup.
bool replaceable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

PreferenceFile::FrameWrites g_frameWrites = PreferenceFile::FrameWrites::Background;
std::function<void()> g_writeListener;
std::function<void(int)> g_failureListener;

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
    // Whether the backup's name holds something a write may replace (checked at load).
    bool backupReplaceable = true;
    // Under ioMutex: the last write failed. The first failure after a success (or the start)
    // is one episode: logged once, counted for the main thread, which tells the game.
    bool failing = false;
    std::atomic<int> failureError{0};  // errno of the current failure, 0 while writes succeed
    std::atomic<uint64_t> failureEpisodes{0};
    uint64_t reportedEpisodes = 0;  // main thread

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<std::pair<uint64_t, Entries>> pending;  // a snapshot, serialised by the writer
    bool busy = false;
    bool stopping = false;
    std::thread writer;

    void writeIfNewer(uint64_t generation, const std::string& data) {
        int error = 0;
        {
            std::lock_guard<std::mutex> lock(ioMutex);
            if (generation <= writtenGeneration) return;
            std::string what;
            if (data.size() > FileUtils::kMaxStoreBytes) {
                // A launch would refuse the file as too large: keep the one there instead.
                error = EFBIG;
                what = "write " + path + " of " + std::to_string(data.size()) + " bytes, more than a launch reads";
            } else {
                const bool keep = diskFileIntact && backupReplaceable;
                error = FileUtils::replaceFile(path, data, keep ? backupPath : std::string(), &what);
            }
            if (error == 0) {
                writtenGeneration = generation;
                diskFileIntact = true;
                failing = false;
                failureError = 0;
            } else if (!failing) {
                failing = true;
                failureError = error;
                ++failureEpisodes;
                logLine("preferences: cannot %s: %s; the progress stays in memory and the next save tries again",
                        what.c_str(), std::strerror(error));
            }
        }
        if (error == 0 && g_writeListener) g_writeListener();
    }

    // Main thread: tells the game of a failure episode it has not heard of.
    void reportFailures() {
        const uint64_t episodes = failureEpisodes.load();
        if (episodes == reportedEpisodes) return;
        reportedEpisodes = episodes;
        if (g_failureListener) g_failureListener(failureError.load());
    }

    // Queues the current entries for the writer; a snapshot still waiting is replaced, the
    // writer only needs the latest. Only the keys and the handles are copied here: the
    // writer makes the XML.
    void handOver() {
        dirty = false;
        if (!loadProblem.empty()) return;
        const uint64_t generation = nextGeneration++;
        if (g_frameWrites == FrameWrites::Inline) {
            writeIfNewer(generation, serialisePreferences(entries));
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
            writeIfNewer(job.first, serialisePreferences(job.second));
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

PreferenceFile& PreferenceFile::instance() { return Session::current().preferences(); }

void PreferenceFile::purge() { Session::current().endPreferences(); }

void PreferenceFile::setFrameWrites(FrameWrites mode) { g_frameWrites = mode; }

void PreferenceFile::setWriteListener(std::function<void()> listener) { g_writeListener = std::move(listener); }

void PreferenceFile::setWriteFailureListener(std::function<void(int error)> listener) {
    g_failureListener = std::move(listener);
}

PreferenceFile::PreferenceFile() : impl_(std::make_unique<Impl>()) {
    const FileUtils& files = FileUtils::instance();
    impl_->path = files.writablePath() + "/UserDefault.xml";
    impl_->backupPath = files.writablePath() + "/UserDefault.backup.xml";
    const FileUtils::ReadRules rules = files.storedRules(FileUtils::kMaxStoreBytes);
    LoadedPreferences loaded = choosePreferences(
        FileUtils::readFileChecked(impl_->path, rules), impl_->path,
        [&] { return FileUtils::readFileChecked(impl_->backupPath, rules); }, impl_->backupPath);
    impl_->entries = std::move(loaded.entries);
    impl_->loadProblem = std::move(loaded.problem);
    impl_->diskFileIntact = loaded.fileIntact;
    impl_->backupReplaceable = replaceable(impl_->backupPath);
    if (!impl_->backupReplaceable && impl_->loadProblem.empty())
        logLine("preferences: %s is not a file; it is left alone and writes keep no backup",
                impl_->backupPath.c_str());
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
    impl_->reportFailures();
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

int PreferenceFile::writeFailure() const { return impl_->failureError.load(); }


}  // namespace eng
