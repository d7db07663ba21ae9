/*
 * Keeps accepted uploads in a SQLite file and reads them back as readable lines. open() must
 * succeed first: it connects and creates the uploads and records tables if they are absent.
 * store() then writes one upload row and its record rows in a single transaction, and describe()
 * walks both tables, matching records to uploads by upload_id. The three share one connection,
 * db_, and each holds mutex_ for its whole run, so threads take turns.
 */
#include "tools/collector/RecordStore.h"

#include <sqlite3.h>

#include <memory>

#include "game/progress/JsonText.h"

namespace {

// Finalizes its statement on every way out of a scope, early error returns included. sqlite3_close
// refuses a connection that still has unfinalized statements.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (stmt) sqlite3_finalize(stmt);
    }
};

// A NULL column comes back as an empty string. The text is fetched before its byte count because
// the fetch may convert the value, and the count must be that of the converted text.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// "MD5" cannot be a bare column name next to lower-case ones without confusion in
// hand-written queries, so the profile columns carry a fixed prefix.
std::string columnName(const std::string& member) { return "p_" + member; }

// The record as "key=value key=value", in the stored (ascending) order.
std::string readableRecord(const std::string& json) {
    // Text that is not a JSON object is shown unchanged rather than dropped.
    // {"flag":"1","level":"7"} becomes flag=1 level=7.
    const ParsedJson parsed = parseJson(json);
    if (!parsed || !parsed.value.isObject()) return json;
    const Json::Value& record = parsed.value;
    std::string out;
    for (const std::string& name : record.getMemberNames()) {
        if (!out.empty()) out += ' ';
        out += name + "=" + record[name].asString();
    }
    return out;
}

}  // namespace

RecordStore::~RecordStore() {
    // SQLite usually hands out a handle even when opening fails, and that one has to be closed
    // too.
    if (db_) sqlite3_close(db_);
}

// Takes no lock: the callers already hold mutex_, which a thread may not lock twice. SQLite
// allocates the message, so it is copied into *error before it is freed.
bool RecordStore::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = message ? message : "sqlite error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool RecordStore::open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    std::string uploads = "CREATE TABLE IF NOT EXISTS uploads (id INTEGER PRIMARY KEY, received_at INTEGER NOT NULL";
    // store() builds its INSERT from the same list, so the column names agree. A table that exists
    // already is left as it is: a member added to the list does not reach an old file by itself.
    for (const std::string& member : profileColumns()) uploads += ", " + columnName(member) + " TEXT NOT NULL";
    uploads += ")";
    return exec(uploads.c_str(), error) &&
           exec("CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY, "
                "upload_id INTEGER NOT NULL REFERENCES uploads(id), queue TEXT NOT NULL, "
                "position INTEGER NOT NULL, record TEXT NOT NULL)",
                error);
}

bool RecordStore::store(const CheckedUpload& upload, int64_t receivedAt, int64_t* uploadId,
                        std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        if (error) *error = "database not open";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so any wait for another writer happens here, before
    // anything is inserted.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    // The message is read before ROLLBACK replaces it with its own result. A failed insert must
    // leave through here, or the connection stays inside the transaction and the next BEGIN fails.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + sqlite3_errmsg(db_);
        exec("ROLLBACK", nullptr);
        return false;
    };

    const auto& columns = profileColumns();
    std::string sql = "INSERT INTO uploads (received_at";
    for (const std::string& member : columns) sql += ", " + columnName(member);
    sql += ") VALUES (?";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += ", ?";
    sql += ")";
    {
        Statement insert;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert.stmt, nullptr) != SQLITE_OK) return fail("prepare");
        sqlite3_bind_int64(insert.stmt, 1, receivedAt);
        // Parameter 1 is received_at, so profile value 0 binds at 2, value 1 at 3. upload.profile
        // must hold one value per column, in profileColumns() order.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string& v = upload.profile[i];
            sqlite3_bind_text(insert.stmt, static_cast<int>(i + 2), v.data(), static_cast<int>(v.size()),
                              SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) return fail("insert upload");
    }
    // Read before the record inserts, which change the last rowid.
    int64_t id = sqlite3_last_insert_rowid(db_);

    Statement record;
    if (sqlite3_prepare_v2(db_, "INSERT INTO records (upload_id, queue, position, record) VALUES (?, ?, ?, ?)",
                           -1, &record.stmt, nullptr) != SQLITE_OK) {
        return fail("prepare");
    }
    for (const UploadQueue& queue : upload.queues) {
        for (std::size_t i = 0; i < queue.records.size(); ++i) {
            // A stepped statement must be reset before it accepts new values. The old bindings
            // survive a reset, so all four are set again.
            sqlite3_reset(record.stmt);
            sqlite3_bind_int64(record.stmt, 1, id);
            sqlite3_bind_text(record.stmt, 2, queue.name.data(), static_cast<int>(queue.name.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(record.stmt, 3, static_cast<int64_t>(i));
            sqlite3_bind_text(record.stmt, 4, queue.records[i].data(), static_cast<int>(queue.records[i].size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(record.stmt) != SQLITE_DONE) return fail("insert record");
        }
    }
    if (!exec("COMMIT", error)) {
        // A COMMIT that fails as busy leaves the transaction open; this ends it.
        exec("ROLLBACK", nullptr);
        return false;
    }
    if (uploadId) *uploadId = id;
    return true;
}

bool RecordStore::describe(std::vector<std::string>& lines, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        if (error) *error = "database not open";
        return false;
    }
    Statement uploads;
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, received_at, p_device_id, p_post_id, p_appname, p_os_version, "
                           "p_phone_model, p_language, p_country, p_version FROM uploads ORDER BY id",
                           -1, &uploads.stmt, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    Statement records;
    if (sqlite3_prepare_v2(db_, "SELECT queue, position, record FROM records WHERE upload_id = ? ORDER BY queue, position",
                           -1, &records.stmt, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    while (sqlite3_step(uploads.stmt) == SQLITE_ROW) {
        int64_t id = sqlite3_column_int64(uploads.stmt, 0);
        // The column numbers follow the SELECT list above, so the two must change together.
        lines.push_back("upload " + std::to_string(id) + " received_at=" +
                        std::to_string(sqlite3_column_int64(uploads.stmt, 1)) +
                        " device_id=" + columnText(uploads.stmt, 2) + " post_id=" + columnText(uploads.stmt, 3) +
                        " appname=" + columnText(uploads.stmt, 4) + " os_version=" + columnText(uploads.stmt, 5) +
                        " phone_model=" + columnText(uploads.stmt, 6) + " language=" + columnText(uploads.stmt, 7) +
                        " country=" + columnText(uploads.stmt, 8) + " version=" + columnText(uploads.stmt, 9));
        sqlite3_reset(records.stmt);
        sqlite3_bind_int64(records.stmt, 1, id);
        while (sqlite3_step(records.stmt) == SQLITE_ROW) {
            lines.push_back("  " + columnText(records.stmt, 0) + " #" +
                            std::to_string(sqlite3_column_int64(records.stmt, 1)) + ": " +
                            readableRecord(columnText(records.stmt, 2)));
        }
    }
    return true;
}
