#pragma once
// The collector's log: one line per request on standard output, with the UTC time, a level,
// the request's id, its status, what it was, how long it took, and for an upload the device,
// the installation and how many of its records were new, duplicates, refused or set aside.
// Readable text, or one JSON object a line (--log-format json) for a log shipper. Nothing
// secret is ever in it: no header, no query, no body. Any thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

enum class LogFormat { Text, Json };

struct LogEntry {
    const char* level = "info";  // "debug", "info", "warn", "error"
    std::string requestId;       // empty for lines about no request
    std::string method;
    std::string path;
    int status = 0;              // 0: no answer was sent
    double seconds = -1;         // -1: not timed
    std::string deviceId;
    std::string installation;
    int64_t recordsNew = -1;     // -1: not an upload that was read
    int64_t recordsDuplicate = -1;
    int64_t recordsRefused = -1;
    int64_t recordsSetAside = -1;
    std::string message;
};

class RequestLog {
public:
    RequestLog(LogFormat format, std::function<void(const std::string&)> write);

    void write(const LogEntry& entry);
    // A line about no request in particular ("refused a connection: ...").
    void note(const char* level, const std::string& message);

    LogFormat format() const { return format_; }

private:
    std::string text(const LogEntry& entry) const;
    std::string json(const LogEntry& entry) const;

    LogFormat format_;
    std::function<void(const std::string&)> write_;
};

// "2027-01-04T11:30:00.123Z".
std::string utcTimestamp();
// Control characters in text that came over the network would otherwise reach the terminal.
std::string printable(const std::string& text);
