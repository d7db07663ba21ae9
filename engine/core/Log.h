#pragma once
// The engine's debug log. Lines go to standard error and to any listeners
// (the headless runner collects them for its dump).
//
// Any thread may log (the store's writer and the HTTP worker do). Listeners are called one
// line at a time, under the log's own lock, on the thread that logged; once
// removeLogListener returns, the listener is never called again. A listener must not add
// or remove listeners; a line it logs itself goes to standard error only.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// printf-style; one call is one line (no trailing newline needed).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// logLine cuts its line at this many bytes (the final NUL included).
constexpr int kLogLineBytes = 4096;
void logText(const std::string& line);

using LogListener = std::function<void(const std::string& line)>;
// Returns an id for removeLogListener.
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Quiet mode keeps listeners but stops the copy to standard error (tests, bots).
void setLogToStderr(bool enabled);

// Keeps every line logged while it lives, from whichever thread, for a reader on another
// thread (the dump reads on the main thread what the store's writer logged).
class LogCollector {
public:
    LogCollector();
    ~LogCollector();
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    std::vector<std::string> peek() const;
    // The lines so far; the collector starts empty again.
    std::vector<std::string> take();
    // Lines containing `fragment`.
    int count(const std::string& fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int id_ = 0;
};

}  // namespace eng
