#pragma once
// The plain key → string preference file, kept as XML in the writable folder.
//
// Durability: setters only change memory and mark the file dirty. The Director calls
// commitFrame() at the end of every frame; a dirty file is then written atomically
// (temporary file, fsync, rename) by a background writer, so whatever changed during
// a frame reaches the disk even when nobody calls flush(). flush() hands the file to the
// same writer at once, changed or not. Neither ever waits for the disk: a sync can take
// 100 ms on a phone, and the caller is usually the main thread in the middle of play.
// Writes stay in order; waitForWriter() blocks until everything handed over is on disk
// (exit paths, going to the background and the runner's `kill` use it).
//
// Each write keeps the file it replaces beside it as UserDefault.backup.xml, swapped in only
// once the new file is complete on disk. A file whose text does not parse (torn, truncated,
// a damaged byte in its markup) is read from that backup instead, with a log line; only
// when both fail does the store start empty.
//
// A key or value that XML cannot carry as it is (control bytes, text that is not UTF-8) is
// written hex-encoded, so the file stays readable by any XML reader (XmlText.h).
//
// A file that is there but cannot be read (permissions, an I/O error, a FIFO, a device or a
// link out of the folder in its place, a size no real file reaches) is never replaced: the
// store then starts empty, says why in loadProblem(), and writes nothing this run. A missing
// file is read from a whole backup (something else removed it); only a missing file with no
// backup is a first launch (PreferenceText.h).
//
// A write that fails (a full or read-only disk) leaves the file on disk as it was and the
// progress in memory; the next save moment (a changed frame, a flush) tries again with
// everything. The first failure after a success is logged once and reported to the game on
// the main thread, at the end of the frame that learns of it.
//
// A host without threads (the browser) chooses inline frame writes: commitFrame() and
// flush() then write the file themselves, on the calling thread.
//
// Values are shared, never copied, between the file and the writer: a hand-over takes a
// snapshot of the keys and the writer turns it into XML, so the caller pays the same whether
// the file holds a hundred bytes or a megabyte.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class PreferenceFile {
public:
    // The current session's file (engine/app/Session.h), read when first used.
    static PreferenceFile& instance();
    // Ends the session's file now (its writes reach the disk first); the next use reads it again.
    static void purge();

    enum class FrameWrites { Background, Inline };
    // Chosen by the host before the first frame; Background until then.
    static void setFrameWrites(FrameWrites mode);
    // Runs after every write that reached the file, on the thread that wrote it (the browser
    // copies its writable folder to lasting storage then). Empty for none.
    static void setWriteListener(std::function<void()> listener);
    // Runs on the main thread (in commitFrame) when writes start failing: once for the first
    // failure after a write that succeeded, or after the start. `error` is its errno (ENOSPC,
    // EROFS, ...). Empty for none.
    static void setWriteFailureListener(std::function<void(int error)> listener);

    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setString(const std::string& key, const std::string& value);
    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;
    void removeKey(const std::string& key);
    // A copy of every entry.
    std::map<std::string, std::string> entries() const;

    // For big values: the value as stored, without a copy (null when absent). Its owner may
    // keep the handle and later compare it with getShared() to learn whether anyone has
    // stored something else under the key since.
    std::shared_ptr<const std::string> getShared(const std::string& key) const;
    // Stores the value the handle holds, without copying it (a null handle stores "").
    void setShared(const std::string& key, std::shared_ptr<const std::string> value);

    // Hands the whole file to the writer now, changed or not; returns without waiting.
    void flush();
    // End-of-frame hook: hands a dirty file to the background writer, and reports a new
    // write failure.
    void commitFrame();
    // Blocks until the background writer is idle.
    void waitForWriter();

    std::string path() const;
    std::string backupPath() const;
    bool fileExists() const;
    // Empty when the file loaded (or was missing); otherwise why it could not be read, and
    // the store will not write over it.
    const std::string& loadProblem() const;
    bool savesDisabled() const;
    // The errno of the last write when it failed; 0 while writes succeed.
    int writeFailure() const;


    ~PreferenceFile();

private:
    friend class Session;
    PreferenceFile();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
