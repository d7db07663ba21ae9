#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace eng {
namespace {
struct LogState {
    // Guards the listeners and the switch, and is held through every delivery: two threads'
    // lines never reach a listener at once, and a removed listener is not running anywhere.
    std::mutex mutex;
    std::map<int, LogListener> listeners;
    int nextId = 1;
    bool toStderr = true;
};
// Never destroyed: whatever ends while the process exits (a game torn down from an exit
// handler) still logs, and a collector still stops listening.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}
// Set while this thread delivers a line: a listener that logs would wait for itself.
thread_local bool delivering = false;
}  // namespace

void logText(const std::string& line) {
    if (delivering) {
        // This thread holds the lock already, so the switch may be read.
        if (state().toStderr) std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    delivering = true;
    for (auto& entry : s.listeners) entry.second(line);
    delivering = false;
}

void logLine(const char* format, ...) {
    char buffer[kLogLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logText(buffer);
}

int addLogListener(LogListener listener) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void removeLogListener(int id) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listeners.erase(id);
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = enabled;
}

LogCollector::LogCollector() {
    id_ = addLogListener([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

LogCollector::~LogCollector() { removeLogListener(id_); }

std::vector<std::string> LogCollector::peek() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCollector::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

int LogCollector::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += line.find(fragment) != std::string::npos;
    return n;
}

}  // namespace eng
