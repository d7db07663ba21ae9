/*
 * Silences stderr logging and ties a log listener to its own lifetime: registered on construction,
 * removed on destruction, so no line is pushed into a dead object.
 */
#pragma once
// Collects the engine's log lines for the duration of a test.
#include <string>
#include <vector>

#include "engine/core/Log.h"

class LogCapture {
public:
    LogCapture() {
        eng::setLogToStderr(false);
        // The callback holds this, so the object must stay at its address while registered.
        id_ = eng::addLogListener([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        eng::removeLogListener(id_);
        eng::setLogToStderr(true);
    }
    bool contains(const std::string& fragment) const {
        for (const std::string& line : lines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string out;
        for (const std::string& line : lines) out += line + "\n";
        return out;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};
