#pragma once
// Small helpers around libpq for the collector's PostgreSQL store: a result that clears
// itself, statements whose every value goes as a text parameter, array literals.
#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pg_support {

struct Result {
    PGresult* result = nullptr;
    explicit Result(PGresult* r) : result(r) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() {
        if (result) PQclear(result);
    }
    bool ok() const {
        ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
    }
    int rows() const { return PQntuples(result); }
    int columns() const { return PQnfields(result); }
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
    }
    bool isNull(int row, int column) const { return PQgetisnull(result, row, column) != 0; }
    // The five-character SQLSTATE, or "" when the failure was not the server's.
    std::string state() const {
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        return code ? code : "";
    }
};

// Every value goes as a text parameter; none is ever part of the SQL.
inline Result run(PGconn* conn, const std::string& sql, const std::vector<std::string>& values = {}) {
    std::vector<const char*> pointers;
    for (const std::string& v : values) pointers.push_back(v.c_str());
    return Result(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                               pointers.empty() ? nullptr : pointers.data(), nullptr, nullptr, 0));
}

// A PostgreSQL array literal of text elements: {"a","b \"quoted\""}; NULL for a null element.
inline std::string textArray(const std::vector<std::string>& items, const std::vector<bool>* nulls = nullptr) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (out.size() > 1) out += ',';
        if (nulls && (*nulls)[i]) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// A PostgreSQL array literal of integers; NULL for a null element.
inline std::string integerArray(const std::vector<int64_t>& values, const std::vector<bool>* nulls = nullptr) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += nulls && (*nulls)[i] ? "NULL" : std::to_string(values[i]);
    }
    return out + "}";
}

inline std::string errorOf(PGconn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

}  // namespace pg_support
