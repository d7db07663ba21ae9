#include "hosts/desktop/FramePacer.h"

#include <cmath>

FramePacer::FramePacer(double interval, int maxCatchUp) : interval_(interval), maxCatchUp_(maxCatchUp) {}

void FramePacer::restart(double now) {
    start_ = now;
    taken_ = 0;
}

void FramePacer::setInterval(double interval, double now) {
    interval_ = interval;
    restart(now);
}

int FramePacer::takeDueFrames(double now, int maxCatchUp) {
    if (maxCatchUp <= 0) maxCatchUp = maxCatchUp_;
    // Frame k is due at start + k × interval; those up to now and not yet taken are due. The
    // small allowance keeps a wake-up exactly at nextDue() from rounding down to "not yet".
    const auto due = static_cast<long long>(std::floor((now - start_) / interval_ + 1e-6)) + 1 - taken_;
    if (due <= 0) return 0;
    if (due > maxCatchUp) {
        restart(now);
        taken_ = 1;
        return 1;
    }
    taken_ += due;
    return static_cast<int>(due);
}
