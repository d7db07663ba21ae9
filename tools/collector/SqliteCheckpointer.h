#pragma once
// Copies the SQLite file's log into the file itself on a thread and a connection of its own.
// SQLite's automatic checkpoint runs inside the commit that crosses its threshold, so every
// few thousand uploads one of them (and all the uploads waiting behind the one writer) waited
// while 40 MB were copied and flushed; here the writer goes on committing meanwhile. What is
// committed is safe in the log either way: the checkpoint only moves it.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class SqliteCheckpointer {
public:
    SqliteCheckpointer() = default;
    ~SqliteCheckpointer();  // stops the thread; what is left in the log stays there, safe
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Opens its connection on `path` and takes the checkpoints over from `writer`: from now on
    // each commit on `writer` that leaves the log over `frames` pages wakes the thread.
    bool start(const std::string& path, sqlite3* writer, int frames, std::string* error);

private:
    static int afterCommit(void* self, sqlite3* db, const char* name, int frames);
    void run();

    sqlite3* db_ = nullptr;
    int frames_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
