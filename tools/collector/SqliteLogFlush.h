#pragma once
// Flushes a SQLite file's write-ahead log to the disk, from a thread other than the writer's.
// The store commits with SQLite's flush at commit turned off and flushes the log itself on a
// thread of its own before any of that commit's uploads is answered: an answer still means
// "committed and on the disk", and the writer goes on with the next uploads while the disk
// takes its time (the flush was 40% of the writer's time at a million records).
#include <mutex>
#include <string>

class SqliteLogFlush {
public:
    explicit SqliteLogFlush(std::string databasePath) : path_(std::move(databasePath) + "-wal") {}
    ~SqliteLogFlush();
    SqliteLogFlush(const SqliteLogFlush&) = delete;
    SqliteLogFlush& operator=(const SqliteLogFlush&) = delete;

    // Everything written to the log so far is on the disk when this returns true. Any thread.
    bool flush(std::string* error);

private:
    bool reopenIfReplaced(std::string* error);

    std::string path_;
    std::mutex mutex_;
    int fd_ = -1;
};
