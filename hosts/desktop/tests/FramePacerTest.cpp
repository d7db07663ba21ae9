// The desktop loop's schedule: with the frames run when the pacer says, the game clock (frames
// × interval) must follow the wall clock however the sleeps and the frames fall.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "hosts/desktop/FramePacer.h"

namespace {

constexpr double kInterval = 1.0 / 60;

// A loop on a simulated clock: each turn runs the due frames (each costing `work`), or sleeps
// until the next is due, waking up to `oversleep` late as a real system does.
struct SimulatedLoop {
    FramePacer pacer{kInterval};
    double now = 1000.0;
    long long frames = 0;
    std::mt19937 random{7};

    explicit SimulatedLoop() { pacer.restart(now); }
    void runFor(double seconds, double work, double oversleep) {
        std::uniform_real_distribution<double> late(0.0, oversleep);
        const double end = now + seconds;
        while (now < end) {
            const int due = pacer.takeDueFrames(now);
            if (due == 0) {
                now = pacer.nextDue() + late(random);
                continue;
            }
            frames += due;
            now += work * due;
        }
    }
    double gameSeconds() const { return static_cast<double>(frames) * kInterval; }
};

TEST(FramePacer, TheGameClockFollowsTheWallClock) {
    struct Case {
        const char* name;
        double work, oversleep;
    } cases[] = {
        {"light frames, exact sleeps", 0.002, 0.0},
        // A sleep that wakes late, as one of whole milliseconds does: frames must not drift.
        {"light frames, late wake-ups", 0.002, 0.0015},
        {"frames near the budget", 0.015, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedLoop loop;
        const double start = loop.now;
        loop.runFor(60.0, c.work, c.oversleep);
        const double wall = loop.now - start;
        EXPECT_NEAR(loop.gameSeconds(), wall, kInterval) << "after a minute of play";
    }
}

TEST(FramePacer, ALateFrameIsMadeUpAtOnce) {
    FramePacer pacer(kInterval);
    pacer.restart(0.0);
    EXPECT_EQ(pacer.takeDueFrames(0.0), 1);
    EXPECT_EQ(pacer.takeDueFrames(0.005), 0) << "not due yet";
    EXPECT_DOUBLE_EQ(pacer.nextDue(), kInterval);
    // The next look comes 55 ms later: frames 1, 2 and 3 are due by then.
    EXPECT_EQ(pacer.takeDueFrames(0.055), 3);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 4 * kInterval);
}

TEST(FramePacer, ALongStallRestartsTheScheduleInsteadOfRacing) {
    FramePacer pacer(kInterval, 4);
    pacer.restart(0.0);
    EXPECT_EQ(pacer.takeDueFrames(0.0), 1);
    EXPECT_EQ(pacer.takeDueFrames(2.0), 1) << "two seconds stalled: one frame, not 120";
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 2.0 + kInterval);
    pacer.setInterval(1.0 / 30, 3.0);
    EXPECT_EQ(pacer.takeDueFrames(3.0), 1);
    EXPECT_DOUBLE_EQ(pacer.nextDue(), 3.0 + 1.0 / 30);
}

}  // namespace
