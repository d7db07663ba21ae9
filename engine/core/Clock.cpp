/*
 * Reads either the system time or a stored virtual time, chosen by one flag. Both pass through
 * withinRange, so the whole seconds and local time derived from now() start from a bounded number.
 */
#include "engine/core/Clock.h"

#include <sys/time.h>

#include <cmath>

#include "engine/app/Session.h"

namespace eng {

namespace {

double withinRange(double seconds) {
    // NaN fails every ordered comparison, so without its own test it would slip through both
    // limits.
    if (std::isnan(seconds) || seconds < 0.0) return 0.0;
    const double latest = static_cast<double>(Clock::kLatestSecond);
    return seconds > latest ? latest : seconds;
}

}  // namespace

Clock& Clock::instance() { return Session::current().clock(); }

double Clock::now() const {
    if (virtual_) return virtualNow_;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return withinRange(static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6);
}

std::tm Clock::localTime() const {
    time_t t = static_cast<time_t>(seconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::useVirtual(double epochSeconds) {
    virtual_ = true;
    virtualNow_ = withinRange(epochSeconds);
}

void Clock::useWall() { virtual_ = false; }

void Clock::advance(double seconds) {
    // A NaN step is ignored; withinRange would turn the sum into 0 and throw the clock back to
    // 1970.
    if (virtual_ && !std::isnan(seconds)) virtualNow_ = withinRange(virtualNow_ + seconds);
}

void Clock::set(double epochSeconds) {
    if (virtual_ && !std::isnan(epochSeconds)) virtualNow_ = withinRange(epochSeconds);
}

}  // namespace eng
