#include "tools/collector/SqliteCheckpointer.h"

SqliteCheckpointer::~SqliteCheckpointer() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    if (db_) sqlite3_close(db_);
}

bool SqliteCheckpointer::start(const std::string& path, sqlite3* writer, int frames, std::string* error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    frames_ = frames;
    thread_ = std::thread([this] { run(); });
    // Replaces SQLite's own checkpoint after commits on the writer's connection.
    sqlite3_wal_hook(writer, &SqliteCheckpointer::afterCommit, this);
    return true;
}

// On the writer's thread, right after its commit: only a signal, the writer goes on.
int SqliteCheckpointer::afterCommit(void* self, sqlite3*, const char*, int frames) {
    auto* checkpointer = static_cast<SqliteCheckpointer*>(self);
    if (frames < checkpointer->frames_) return SQLITE_OK;
    {
        std::lock_guard<std::mutex> lock(checkpointer->mutex_);
        checkpointer->wanted_ = true;
    }
    checkpointer->wake_.notify_one();
    return SQLITE_OK;
}

void SqliteCheckpointer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || wanted_; });
        if (stopping_) return;
        wanted_ = false;
        lock.unlock();
        // PASSIVE: copies what no reader still needs and never holds up the writer; the log
        // starts over at the writer's next commit once all of it is copied.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}
