#pragma once
// One HTTP exchange as the collector's routes see it, with no transport in it: the routes can
// be tested and served by any listener.
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/RequestLog.h"

struct HttpRequest {
    std::string method;   // "POST", "OPTIONS", "GET", "HEAD", ...
    std::string path;     // without the query
    std::string query;    // after the "?", as sent
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool adminListener = false;  // it came to the admin listener, not the public one
    std::string requestId;       // ours, or a proxy's X-Request-Id when it is a plain token
    bool turnedAway = false;     // its lane's queue is full: answer 503 at once

    // The first header of that (lower-case) name, or "" when there is none.
    std::string header(const std::string& lowerName) const {
        for (const auto& h : headers) {
            if (h.first == lowerName) return h.second;
        }
        return {};
    }
    // The value of one query parameter ("from" in "?from=2026-01-01"), or "" when absent.
    std::string parameter(const std::string& name) const {
        std::size_t start = 0;
        while (start <= query.size()) {
            std::size_t end = query.find('&', start);
            if (end == std::string::npos) end = query.size();
            const std::string pair = query.substr(start, end - start);
            const std::size_t equals = pair.find('=');
            if (pair.substr(0, equals) == name) return equals == std::string::npos ? "" : pair.substr(equals + 1);
            start = end + 1;
        }
        return {};
    }
    bool hasHeader(const std::string& lowerName) const {
        for (const auto& h : headers) {
            if (h.first == lowerName) return true;
        }
        return false;
    }
};

// What the request log says of an answer: the line's fields that only the route knows (the
// listener adds the request's id, method, path, status and time), its route for the metrics,
// and the debug lines after it (one per record, unless --quiet).
struct AnswerNote : LogEntry {
    std::string route = "other";  // ours: "upload", "preflight", "report", "metrics", "health", "ready", "other"
    std::vector<std::string> details;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    AnswerNote note;
};

// A plain-text answer: the collector's own answers are "0" (stored) and "1" (not stored).
inline HttpResponse textResponse(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}
