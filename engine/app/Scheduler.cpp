/*
 * Runs per-frame updates and keyed timers for opaque targets, then the actions, from a single
 * update(dt) call. While update() walks the two main lists, new entries collect in the pending
 * lists and removals only set a dead flag; after the walk the dead entries are erased and the
 * pending ones merged in. Outside the walk both kinds of change take effect at once. updates_
 * stays sorted by priority, while timers_ keeps the order of scheduling. idleSeconds() reads the
 * same lists to tell how long nothing needs to run.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

void Scheduler::insertUpdate(UpdateEntry entry) {
    // upper_bound gives the place after equal priorities, which keeps their scheduling order: a
    // new 0 put into [0, 0, 5] lands at index 2.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused, IdleQuery idle) {
    unscheduleUpdate(target);
    UpdateEntry entry{target, priority, std::move(callback), paused, false, std::move(idle)};
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

// During update() entries are marked, not erased, since the caller may be the very callback now
// running: erasing its entry would destroy the function in mid-call.
void Scheduler::unscheduleUpdate(const void* target) {
    auto kill = [&](std::vector<UpdateEntry>& list) {
        for (auto& e : list) {
            if (e.target == target) e.dead = true;
        }
    };
    kill(updates_);
    kill(pendingUpdates_);
    if (!updating_) purgeDead();
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    // The replacement counts its time and its calls from zero, whatever the old timer had reached.
    unschedule(target, key);
    Timer timer;
    timer.target = target;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = std::max(interval, 0.f);
    timer.delay = std::max(delay, 0.f);
    timer.repeat = repeat;
    timer.paused = paused;
    if (updating_) {
        pendingTimers_.push_back(std::move(timer));
    } else {
        timers_.push_back(std::move(timer));
    }
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    auto kill = [&](std::vector<Timer>& list) {
        for (auto& t : list) {
            if (t.target == target && t.key == key) t.dead = true;
        }
    };
    kill(timers_);
    kill(pendingTimers_);
    if (!updating_) purgeDead();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    auto live = [&](const Timer& t) { return !t.dead && t.target == target && t.key == key; };
    return std::any_of(timers_.begin(), timers_.end(), live) ||
           std::any_of(pendingTimers_.begin(), pendingTimers_.end(), live);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // The old flag stays in the expression: a plain comparison would revive entries of other
    // targets killed earlier in the same update.
    for (auto& e : updates_) e.dead = e.dead || e.target == target;
    for (auto& e : pendingUpdates_) e.dead = e.dead || e.target == target;
    for (auto& t : timers_) t.dead = t.dead || t.target == target;
    for (auto& t : pendingTimers_) t.dead = t.dead || t.target == target;
    if (!updating_) purgeDead();
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& e : updates_) e.paused = e.paused || e.target == target;
    for (auto& e : pendingUpdates_) e.paused = e.paused || e.target == target;
    for (auto& t : timers_) t.paused = t.paused || t.target == target;
    for (auto& t : pendingTimers_) t.paused = t.paused || t.target == target;
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& e : updates_) e.paused = e.paused && e.target != target;
    for (auto& e : pendingUpdates_) e.paused = e.paused && e.target != target;
    for (auto& t : timers_) t.paused = t.paused && t.target != target;
    for (auto& t : pendingTimers_) t.paused = t.paused && t.target != target;
}

// The target's per-frame update answers if there is a live one, else its first live timer; a
// target with neither counts as not paused.
bool Scheduler::isTargetPaused(const void* target) const {
    for (auto& e : updates_) {
        if (e.target == target && !e.dead) return e.paused;
    }
    for (auto& t : timers_) {
        if (t.target == target && !t.dead) return t.paused;
    }
    return false;
}

// A long frame is caught up in whole steps and the rest is kept: interval 0.5 and dt 1.2 give two
// calls with 0.5 and leave about 0.2 in elapsed. With delay 1, interval 0.5 and dt 1.6 the calls
// get 1 and then 0.5.
void Scheduler::tickTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    const bool firstWithDelay = timer.fired == 0 && timer.delay > 0.f;
    if (!firstWithDelay && timer.interval <= 0.f) {
        // Every frame: one call with the frame's time.
        timer.elapsed = 0.f;
        ++timer.fired;
        if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) timer.dead = true;
        timer.callback(dt);
        return;
    }
    float due = firstWithDelay ? timer.delay : timer.interval;
    // Both flags are tested before each call, so a callback that unschedules or pauses its own
    // timer ends the catching up at once.
    while (!timer.dead && !timer.paused && timer.elapsed + kTimeSlack >= due) {
        timer.elapsed = std::max(0.f, timer.elapsed - due);
        ++timer.fired;
        // Marked before the last call runs: with repeat 2 the third call makes fired 3, and
        // isScheduled() is already false inside it.
        if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) timer.dead = true;
        // Rescheduling from inside only marks this entry dead, so calling in place is safe.
        timer.callback(due);
        // An every-frame timer that had a delay: the leftover is dropped, and the branch above
        // takes over next frame. Going on with a due of 0 would keep the loop spinning within this
        // frame.
        if (timer.interval <= 0.f) {
            timer.elapsed = 0.f;
            break;
        }
        due = timer.interval;
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    // Indices, not iterators: callbacks only mark entries and append to the pending lists,
    // so these vectors do not change shape while we walk them.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (!e.dead && !e.paused) e.callback(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (!t.dead && !t.paused) tickTimer(t, dt);
    }
    updating_ = false;
    purgeDead();
    for (auto& e : pendingUpdates_) {
        if (!e.dead) insertUpdate(std::move(e));
    }
    pendingUpdates_.clear();
    for (auto& t : pendingTimers_) {
        if (!t.dead) timers_.push_back(std::move(t));
    }
    pendingTimers_.clear();

    // The walk is over by now, so what an action schedules goes straight into the main lists and
    // first runs in the next update().
    actions_.update(dt);
}

double Scheduler::idleSeconds() const {
    // What was scheduled during the last update starts with the next one.
    if (!pendingUpdates_.empty() || !pendingTimers_.empty() || actions_.hasRunningActions()) return 0.0;
    for (const UpdateEntry& e : updates_)
        if (!e.dead && !e.paused && !(e.idle && e.idle())) return 0.0;
    double soonest = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_) {
        if (t.dead || t.paused) continue;
        const bool delaying = t.fired == 0 && t.delay > 0.f;
        const float due = delaying ? t.delay : t.interval;
        if (due <= 0.f) return 0.0;
        soonest = std::min(soonest, std::max(0.0, double(due) - double(t.elapsed) - double(kTimeSlack)));
    }
    // Tested only here because per-frame updates still run at scale 0, with dt 0, while interval
    // timers gain no time. Otherwise the wait is converted to unscaled time: 1.5 seconds left at
    // scale 0.5 take 3.
    if (timeScale_ <= 0.f) return std::numeric_limits<double>::infinity();
    return soonest / double(timeScale_);
}

// Covers the main lists only; dead pending entries are dropped when update() merges those lists.
void Scheduler::purgeDead() {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.dead; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
}

void Scheduler::clear() {
    updates_.clear();
    pendingUpdates_.clear();
    timers_.clear();
    pendingTimers_.clear();
    actions_.clear();
}

}  // namespace eng
