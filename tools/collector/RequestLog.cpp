/*
 * Formats log entries as one line each, plain text or JSON, and hands the line to the callback
 * given at construction. write() picks the format, and note() goes through it too, with an entry
 * holding just a level and a message. Both formats leave out empty fields and treat a negative
 * duration or new-record count as absent. The time on a line is taken while formatting it, not
 * from the entry.
 */
#include "tools/collector/RequestLog.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <ctime>

std::string utcTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so both parts describe one instant; the remainder
    // keeps 0 to 999.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis));
    return text;
}

// Replaces byte for byte, so "a\nb" becomes "a?b" and an entry cannot spread over two lines. Bytes
// from 0x80 up stay, which keeps UTF-8 text readable.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

namespace {

// Well-formed UTF-8 kept, any other byte shown as "?": a log shipper reading the JSON lines
// must not choke on a byte a client sent.
std::string wellFormed(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, 0 when it cannot start one: continuation bytes,
        // 0xc0 and 0xc1 (overlong forms only) and anything above 0xf4.
        const int length = c < 0x80 ? 1 : (c >= 0xc2 && c <= 0xdf) ? 2 : (c >= 0xe0 && c <= 0xef) ? 3
                                                                      : (c >= 0xf0 && c <= 0xf4) ? 4 : 0;
        // The bounds check comes first, as the loop below reads the following bytes only while
        // `ok` holds.
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out.append(text, i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace

RequestLog::RequestLog(LogFormat format, std::function<void(const std::string&)> write)
    : format_(format), write_(std::move(write)) {}

void RequestLog::write(const LogEntry& entry) { write_(format_ == LogFormat::Json ? json(entry) : text(entry)); }

void RequestLog::note(const char* level, const std::string& message) {
    LogEntry entry;
    entry.level = level;
    entry.message = message;
    write(entry);
}

std::string RequestLog::text(const LogEntry& e) const {
    std::string out = utcTimestamp() + " " + e.level;
    if (!e.requestId.empty()) out += " " + e.requestId;
    if (!e.method.empty()) out += " " + e.method + " " + e.path;
    // Status 0 shows as "-" here, while json() writes the number 0.
    if (!e.requestId.empty()) out += " " + (e.status ? std::to_string(e.status) : std::string("-"));
    if (e.seconds >= 0) {
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.1fms", e.seconds * 1000);
        out += ms;
    }
    if (!e.deviceId.empty()) out += " device_id=" + e.deviceId;
    if (!e.installation.empty()) out += " installation=" + e.installation;
    if (e.recordsNew >= 0) {
        out += " new=" + std::to_string(e.recordsNew) + " duplicate=" + std::to_string(e.recordsDuplicate) +
               " refused=" + std::to_string(e.recordsRefused) + " set_aside=" + std::to_string(e.recordsSetAside);
    }
    if (!e.message.empty()) out += ": " + e.message;
    // Cleaning the finished line covers every field at once.
    return printable(out);
}

std::string RequestLog::json(const LogEntry& e) const {
    Json::Value line(Json::objectValue);
    line["time"] = utcTimestamp();
    line["level"] = e.level;
    if (!e.requestId.empty()) line["request"] = e.requestId;
    if (!e.method.empty()) {
        line["method"] = e.method;
        line["path"] = e.path;
    }
    if (!e.requestId.empty()) line["status"] = e.status;
    // Cuts to a tenth of a millisecond where text() rounds: 0.01239 s gives 123, so 12.3 here and
    // 12.4 there.
    if (e.seconds >= 0) line["ms"] = static_cast<double>(static_cast<int64_t>(e.seconds * 10000)) / 10.0;
    if (!e.deviceId.empty()) line["device_id"] = e.deviceId;
    if (!e.installation.empty()) line["installation"] = e.installation;
    if (e.recordsNew >= 0) {
        line["records_new"] = static_cast<Json::Int64>(e.recordsNew);
        line["records_duplicate"] = static_cast<Json::Int64>(e.recordsDuplicate);
        line["records_refused"] = static_cast<Json::Int64>(e.recordsRefused);
        line["records_set_aside"] = static_cast<Json::Int64>(e.recordsSetAside);
    }
    if (!e.message.empty()) line["message"] = wellFormed(e.message);
    if (!e.deviceId.empty()) line["device_id"] = wellFormed(e.deviceId);
    // An empty indentation makes the writer put the whole object on one line.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    // Text from the network stays text: the writer escapes every control character.
    compact["emitUTF8"] = true;
    return Json::writeString(compact, line);
}
