#pragma once
// Time inside the game: per-frame updates (lower priority first, equal priorities in the order
// they were scheduled), keyed interval schedules, then the actions. Targets are opaque
// pointers; nothing is retained, so a target must unschedule itself before it dies (Node does).
// Scheduling or unscheduling from inside a callback is safe: new entries start next frame and
// removed ones are not called again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // Whether a per-frame update would change nothing if it ran now (an armature that is not
    // playing); none: it always might.
    using IdleQuery = std::function<bool()>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // One per-frame update per target; scheduling again replaces the old one.
    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused, IdleQuery idle = {});
    void unscheduleUpdate(const void* target);
    // interval 0: every frame with the frame's dt. Otherwise the callback runs once per
    // elapsed interval (several times in one long frame) with dt = interval, so counting
    // seconds never drifts. The first call comes after delay when delay > 0, else after one
    // interval; repeat + 1 calls in all (kRepeatForever: no end). A key already used by the
    // target is replaced.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    void unscheduleAllForTarget(const void* target);
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt (slow motion in tests and tools); 1 by default.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);
    // Seconds of game time before anything scheduled may change something: 0 while a
    // per-frame update that is not idle, an every-frame schedule or an action runs; else when
    // the next interval schedule fires; infinity when nothing is scheduled at all.
    double idleSeconds() const;
    ActionManager& getActionManager() { return actions_; }
    // Forgets every update, schedule and action (teardown).
    void clear();

private:
    struct UpdateEntry {
        const void* target = nullptr;
        int priority = 0;
        Callback callback;
        bool paused = false;
        bool dead = false;
        IdleQuery idle;
    };
    struct Timer {
        const void* target = nullptr;
        std::string key;
        Callback callback;
        float interval = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        unsigned repeat = 0;
        unsigned fired = 0;
        bool paused = false;
        bool dead = false;
    };
    void insertUpdate(UpdateEntry entry);
    void tickTimer(Timer& timer, float dt);
    void purgeDead();

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    bool updating_ = false;
    float timeScale_ = 1.f;
    ActionManager actions_;
};

}  // namespace eng
