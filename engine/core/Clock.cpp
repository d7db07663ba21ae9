#include "engine/core/Clock.h"

#include <sys/time.h>

namespace eng {

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

double Clock::now() const {
    if (virtual_) return virtualNow_;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

std::tm Clock::localTime() const {
    time_t t = static_cast<time_t>(seconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::useVirtual(double epochSeconds) {
    virtual_ = true;
    virtualNow_ = epochSeconds;
}

void Clock::useWall() { virtual_ = false; }

void Clock::advance(double seconds) {
    if (virtual_) virtualNow_ += seconds;
}

void Clock::set(double epochSeconds) {
    if (virtual_) virtualNow_ = epochSeconds;
}

}  // namespace eng
