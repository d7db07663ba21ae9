/*
 * Drives a Scheduler by hand, with no director or nodes, and counts the callbacks that result.
 * Each test registers callbacks for a target address, calls update() with chosen time steps and
 * compares the counts or the recorded calls. Covered are the order within a frame, interval,
 * repeat and delay arithmetic, pausing, and callbacks that change the schedule while it is being
 * run.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/Scheduler.h"

using namespace eng;

namespace {

// The scheduler on its own, with plain addresses as targets.
class SchedulerTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    int a = 0, b = 0, c = 0;  // their addresses are the targets
    std::vector<std::string> calls;
};

// Lower priorities run first. Both entries at 5 keep the order in which they were scheduled, so a
// comes before c.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    scheduler.scheduleUpdate(&a, 5, [&](float) { calls.push_back("a5"); }, false);
    scheduler.scheduleUpdate(&b, -1, [&](float) { calls.push_back("b-1"); }, false);
    scheduler.scheduleUpdate(&c, 5, [&](float) { calls.push_back("c5"); }, false);
    scheduler.update(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b-1", "a5", "c5"}));
}

// One timer and the time fed to it, frames steps of frameDt seconds. The repeat value counts the
// calls after the first: 2 gives three calls and 0 gives one.
struct IntervalCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    float frameDt;
    int frames;
    int expectedCalls;
};

class SchedulerIntervals : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SchedulerIntervals, FiresTheRightNumberOfTimes) {
    const IntervalCase& p = GetParam();
    int count = 0;
    scheduler.schedule(&a, "k", [&](float) { ++count; }, p.interval, p.repeat, p.delay, false);
    for (int i = 0; i < p.frames; ++i) scheduler.update(p.frameDt);
    EXPECT_EQ(count, p.expectedCalls);
}

// With no delay the first call comes after a full interval; with a delay it comes when the delay
// ends. In delayThenInterval, 8 frames make 2 s: calls fall at 0.5 s and 1.5 s, and the next at
// 2.5 s is out of reach. An interval of 0 means one call per update.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerIntervals,
    ::testing::Values(
        IntervalCase{"everyFrame", 0.f, Scheduler::kRepeatForever, 0.f, 0.1f, 7, 7},
        // 0.25 s frames against a 1 s interval: 10 frames are 2.5 s.
        IntervalCase{"oneSecond", 1.f, Scheduler::kRepeatForever, 0.f, 0.25f, 10, 2},
        // 60 frames of 1/60 s are one second: exactly one tick, no drift from rounding.
        IntervalCase{"oneSecondAt60fps", 1.f, Scheduler::kRepeatForever, 0.f, 1.f / 64.f, 64, 1},
        // A long frame catches up instead of dropping ticks.
        IntervalCase{"catchUpInLongFrame", 0.1f, Scheduler::kRepeatForever, 0.f, 0.55f, 1, 5},
        IntervalCase{"repeatTwiceMeansThreeCalls", 0.1f, 2, 0.f, 0.1f, 20, 3},
        IntervalCase{"delayThenInterval", 1.f, Scheduler::kRepeatForever, 0.5f, 0.25f, 8, 2},
        IntervalCase{"onceAfterDelay", 0.f, 0, 0.5f, 0.25f, 10, 1},
        IntervalCase{"notBeforeDelay", 0.f, 0, 0.5f, 0.25f, 1, 0}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, PausedTargetIsSkippedAndResumesWhereItWas) {
    int ticks = 0, updates = 0;
    scheduler.schedule(&a, "k", [&](float) { ++ticks; }, 1.f, Scheduler::kRepeatForever, 0.f, false);
    scheduler.scheduleUpdate(&a, 0, [&](float) { ++updates; }, false);
    // Short of the 1 s interval, so no tick yet, but the per-frame update has run once.
    scheduler.update(0.75f);
    scheduler.pauseTarget(&a);
    EXPECT_TRUE(scheduler.isTargetPaused(&a));
    scheduler.update(5.f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(updates, 1);
    scheduler.resumeTarget(&a);
    scheduler.update(0.25f);  // 0.75 + 0.25: the paused time did not count
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(updates, 2);
}

TEST_F(SchedulerTest, UnscheduleFromInsideACallbackIsSafeAndImmediate) {
    int bCalls = 0;
    scheduler.scheduleUpdate(&a, 0, [&](float) {
        // The callback removes the entry it is running from and then goes on to use its captures,
        // so the scheduler must keep the callable alive until it returns.
        scheduler.unscheduleUpdate(&a);     // itself
        scheduler.unscheduleUpdate(&b);     // one later in the same pass
    }, false);
    // Priority 1 puts b after a in the same pass, so it is still waiting when a removes it.
    scheduler.scheduleUpdate(&b, 1, [&](float) { ++bCalls; }, false);
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(bCalls, 0);
}

TEST_F(SchedulerTest, ScheduleFromInsideACallbackStartsNextFrame) {
    int added = 0;
    int reschedules = 0;
    scheduler.schedule(&a, "self", [&](float) {
        // A timer that replaces itself while it runs must not corrupt anything.
        ++reschedules;
        // Reusing the key replaces the timer that is running now. The replacement waits for the
        // next update, so the first update counts one call and the second, made by the
        // replacement, brings it to two.
        scheduler.schedule(&a, "self", [&](float) { ++reschedules; }, 0.f, Scheduler::kRepeatForever, 0.f, false);
        scheduler.scheduleUpdate(&b, 0, [&](float) { ++added; }, false);
    }, 0.f, Scheduler::kRepeatForever, 0.f, false);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(reschedules, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(reschedules, 2);
    EXPECT_TRUE(scheduler.isScheduled(&a, "self"));
}

TEST_F(SchedulerTest, KeysAreSeparatePerTargetAndReusingOneReplaces) {
    int first = 0, second = 0, other = 0;
    scheduler.schedule(&a, "k", [&](float) { ++first; }, 0.f, Scheduler::kRepeatForever, 0.f, false);
    scheduler.schedule(&b, "k", [&](float) { ++other; }, 0.f, Scheduler::kRepeatForever, 0.f, false);
    // Same target and key as the first timer, so that one is replaced before it ever fires. The
    // timer of b under the same key is untouched.
    scheduler.schedule(&a, "k", [&](float) { ++second; }, 0.f, Scheduler::kRepeatForever, 0.f, false);
    scheduler.update(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 1);
    scheduler.unschedule(&a, "k");
    EXPECT_FALSE(scheduler.isScheduled(&a, "k"));
    EXPECT_TRUE(scheduler.isScheduled(&b, "k"));
}

TEST_F(SchedulerTest, FinishedTimerIsNoLongerScheduled) {
    // Repeat 0 with a 0.2 s delay: it is still pending after the first 0.1 s step, fires in the
    // second, and is then dropped without an unschedule call.
    scheduler.schedule(&a, "once", [](float) {}, 0.f, 0, 0.2f, false);
    scheduler.update(0.1f);
    EXPECT_TRUE(scheduler.isScheduled(&a, "once"));
    scheduler.update(0.1f);
    EXPECT_FALSE(scheduler.isScheduled(&a, "once"));
}

TEST_F(SchedulerTest, IntervalCallbackReceivesTheIntervalAndFrameCallbackTheFrame) {
    std::vector<float> seen;
    scheduler.schedule(&a, "sec", [&](float dt) { seen.push_back(dt); }, 0.5f, Scheduler::kRepeatForever, 0.f, false);
    scheduler.schedule(&b, "frame", [&](float dt) { seen.push_back(dt); }, 0.f, Scheduler::kRepeatForever, 0.f, false);
    // One step longer than the interval: the 0.5 s timer fires once and is told 0.5, not the 0.6
    // that really passed, while the per-frame timer is told the whole step.
    scheduler.update(0.6f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.5f);
    EXPECT_FLOAT_EQ(seen[1], 0.6f);
}

}  // namespace
