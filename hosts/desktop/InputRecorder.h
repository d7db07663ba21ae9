#pragma once
// Writes what the player does as a script the headless runner replays: the time between
// inputs as `wait` lines (in frame time, so a replay lands on the same frames), taps in design
// units, the back key, the other keys, and trips to the background. Each line is flushed as it is written, so
// a crash still leaves the script that led to it.
#include <cstdio>
#include <string>

#include "engine/core/Geometry.h"
#include "hosts/desktop/FrameDriver.h"

class InputRecorder : public FrameDriver {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // `header` lines go in as comments (the options a replay needs). False when it cannot write.
    bool open(const std::string& path, const std::string& header);
    bool isOpen() const { return file_ != nullptr; }
    void advance(double seconds) { pending_ += seconds; }
    // Frame time counts towards the next line's `wait`.
    void afterFrame(double seconds) override { advance(seconds); }
    void tap(eng::Vec2 design);
    void back();
    // One of the game's keys by its script name (`key NAME`).
    void key(const char* name);
    void background();
    void foreground();
    // Writes the final wait and `quit`, and closes.
    void close();

private:
    void line(const std::string& text);
    std::FILE* file_ = nullptr;
    double pending_ = 0;
};
