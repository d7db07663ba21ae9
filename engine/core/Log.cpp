#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, LogListener> listeners;
    int nextId = 1;
    bool toStderr = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void logText(const std::string& line) {
    LogState& s = state();
    std::map<int, LogListener> copy;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
        copy = s.listeners;
    }
    for (auto& entry : copy) entry.second(line);
}

void logLine(const char* format, ...) {
    char buffer[4096];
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

}  // namespace eng
