/*
 * Turns what happens while the game runs into a text script that can be played back. Frame time
 * gathers in one counter, and each event goes through the same writer, which first puts that time
 * out as a wait and then the event itself. Without an open file, events are dropped.
 */
#include "hosts/desktop/InputRecorder.h"

#include <cmath>

#include "engine/core/Log.h"

InputRecorder::~InputRecorder() { close(); }

bool InputRecorder::open(const std::string& path, const std::string& header) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        eng::logLine("record: cannot write '%s'", path.c_str());
        return false;
    }
    std::size_t start = 0;
    while (start <= header.size() && !header.empty()) {
        std::size_t end = header.find('\n', start);
        std::string part = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) std::fprintf(file_, "# %s\n", part.c_str());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Time gathered before the file was open is not part of the script, so `boot` gets no wait.
    pending_ = 0;
    line("boot");
    return true;
}

void InputRecorder::line(const std::string& text) {
    if (!file_) return;
    // Whole frames only: the runner turns a wait into lround(S * 60) frames.
    long frames = std::lround(pending_ * 60.0);
    // 0.5 s gives 30 frames and `wait 0.5000`; 0.005 s rounds to 0 frames, so no wait is written
    // and that time is dropped.
    if (frames > 0) std::fprintf(file_, "wait %.4f\n", static_cast<double>(frames) / 60.0);
    pending_ = 0;
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
}

void InputRecorder::tap(eng::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "tap %.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    line(buf);
}

void InputRecorder::back() { line("back"); }
void InputRecorder::key(const char* name) { line(std::string("key ") + name); }
void InputRecorder::background() { line("background"); }
void InputRecorder::foreground() { line("foreground"); }

void InputRecorder::close() {
    if (!file_) return;
    line("quit");
    std::fclose(file_);
    file_ = nullptr;
}
