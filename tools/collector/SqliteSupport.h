/*
 * Turns SQLite's handles and result codes into an owning object and plain bools, leaving the
 * stepping and resetting of statements to the caller.
 */
#pragma once
// Small helpers around the SQLite C interface for the collector's store: a statement that
// finalises itself, and binding text by length (values from the network may hold any byte).
#include <sqlite3.h>

#include <string>

namespace sqlite_support {

// Prepare each object once, since a second prepare would overwrite stmt without finalising it.
// Bind indexes start at 1, column numbers at 0.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        if (stmt) sqlite3_finalize(stmt);
    }
    bool prepare(sqlite3* db, const std::string& sql) {
        return sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    }
    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be passed.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t value) { sqlite3_bind_int64(stmt, index, value); }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        // The byte count is asked for after sqlite3_column_text, which may convert the value. NULL
        // and empty text both come back empty; isNull() tells them apart.
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                     : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }
};

inline bool exec(sqlite3* db, const std::string& sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message ? message : "sqlite error";
        // SQLite allocated the message; freeing null does nothing.
        sqlite3_free(message);
        return false;
    }
    return true;
}

}  // namespace sqlite_support
