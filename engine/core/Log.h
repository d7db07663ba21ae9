#pragma once
// The engine's debug log. Lines go to standard error and to any listeners
// (the headless runner collects them for its dump).
#include <functional>
#include <string>

namespace eng {

// printf-style; one call is one line (no trailing newline needed).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& line);

using LogListener = std::function<void(const std::string& line)>;
// Returns an id for removeLogListener.
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Quiet mode keeps listeners but stops the copy to standard error (tests, bots).
void setLogToStderr(bool enabled);

}  // namespace eng
