#pragma once
// The wall clock the game reads (time of day, local time, random seeds).
// Hosts choose a real clock or a virtual one that only moves when told to,
// so a headless run is the same on every machine.
#include <cstdint>
#include <ctime>

namespace eng {

class Clock {
public:
    // 9999-12-31 23:59:59 UTC. The clock never reads outside 1970 .. 9999: the game turns it
    // into calendar day numbers and time stamps, which overflow long before a clock set
    // wildly forward would stop, and no real date lies past it.
    static constexpr int64_t kLatestSecond = 253402300799;

    static Clock& instance();

    // Seconds since the epoch, with a fractional part.
    double now() const;
    // Whole seconds since the epoch (what gettimeofday's seconds would give).
    int64_t seconds() const { return static_cast<int64_t>(now()); }
    // Broken-down local time of now().
    std::tm localTime() const;

    // Switches to a virtual clock standing at epochSeconds (kept within the range above).
    void useVirtual(double epochSeconds);
    // Back to the system clock.
    void useWall();
    bool isVirtual() const { return virtual_; }
    // Moves a virtual clock forward (no effect on the wall clock).
    void advance(double seconds);
    void set(double epochSeconds);

private:
    bool virtual_ = false;
    double virtualNow_ = 0.0;
};

}  // namespace eng
