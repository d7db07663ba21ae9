#pragma once
// `--screenshot FILE --after SECONDS`: the first frame that ends at or past that much game time
// is saved, and the window ends with status 0, or 1 when the file could not be written.
#include <functional>
#include <string>
#include <utility>

#include "hosts/desktop/FrameDriver.h"

class ScreenshotTimer : public FrameDriver {
public:
    using Save = std::function<bool(const std::string& path)>;
    ScreenshotTimer(std::string path, double afterSeconds, Save save)
        : path_(std::move(path)), after_(afterSeconds), save_(std::move(save)) {}

    bool frameIsSeen(double seconds) const override { return !done_ && elapsed_ + seconds + 1e-9 >= after_; }
    void afterFrame(double seconds) override {
        const bool due = frameIsSeen(seconds);
        elapsed_ += seconds;
        if (!due) return;
        status_ = save_ && save_(path_) ? 0 : 1;
        done_ = true;
    }
    bool finished() const override { return done_; }
    int exitStatus() const override { return status_; }

private:
    std::string path_;
    double after_;
    Save save_;
    double elapsed_ = 0;  // game time of the frames so far
    bool done_ = false;
    int status_ = 0;
};
