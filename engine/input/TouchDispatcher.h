#pragma once
// The one place touches and the back key go. Hosts (and the headless runner) feed it
// through the Director in design coordinates.
//
// Order for a new touch: targeted delegates by priority, lower first; among equal priority
// the one added last runs first, so a popup opened over a screen covers the screen's own
// buttons even when both use the default priority. A targeted delegate that returns true from touchBegan
// claims the touch and receives its moved/ended/cancelled; if it swallows, nobody after it
// sees that touch at all. Then standard delegates, by priority and the same tie rule, get
// every phase of every touch that was not swallowed.
// Delegates are not retained: a delegate must be removed before it is destroyed (Layer does
// that itself). Adding or removing delegates while a touch is being dispatched is applied once
// the dispatch is over; a removed delegate receives nothing more even within that dispatch.
// A Touch* handed to a delegate stays valid from began until its ended/cancelled returns.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

struct Touch {
    int id = 0;
    Vec2 location;  // design units
    Vec2 previous;
    Vec2 start;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }
    int getId() const { return id; }
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onBackKey() {}
    // Only receivers on stage get the key.
    virtual bool isKeypadReceiverRunning() const { return true; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    // Adding a delegate that is already registered (either kind) replaces its registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(TouchDelegate* delegate, int priority = 0);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    bool isTargeted(const TouchDelegate* delegate) const;

    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void dispatch(TouchPhase phase, int id, Vec2 location);
    // While disabled, touches are dropped (and touches in progress are forgotten).
    void setDispatchEvents(bool enabled);
    bool isDispatchEvents() const { return enabled_; }

    // Back key: the key list is ordered by enabling; the last enabled receiver on stage gets it.
    void addKeypadDelegate(KeypadDelegate* delegate);
    void removeKeypadDelegate(KeypadDelegate* delegate);
    // Returns true when some receiver took the key.
    bool backKey();

    // Forgets delegates, key receivers and touches in progress.
    void clear();

private:
    struct Entry {
        TouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        bool targeted = false;
        uint64_t order = 0;
        std::vector<int> claimed;  // touch ids this targeted delegate claimed
    };
    struct PendingOp {
        bool add = false;
        Entry entry;
    };
    void applyAdd(Entry entry);
    void applyRemove(TouchDelegate* delegate);
    void applyPending();
    void sortEntries(std::vector<Entry>& list);
    Entry* findEntry(const TouchDelegate* delegate);
    const Entry* findEntry(const TouchDelegate* delegate) const;
    bool removedDuringDispatch(TouchDelegate* delegate) const;

    std::vector<Entry> targeted_;
    std::vector<Entry> standard_;
    std::vector<PendingOp> pending_;
    std::vector<TouchDelegate*> removedNow_;
    std::vector<KeypadDelegate*> keypad_;
    std::map<int, Touch> touches_;
    // Touches swallowed when they began stay hidden from standard delegates to their end,
    // even if the delegate that swallowed them is gone by then (a popup closing on touch).
    std::vector<int> swallowed_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
