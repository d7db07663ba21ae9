/*
 * Routes touches to delegates in two passes. Targeted delegates come first and must claim a touch
 * when it begins to hear of its later phases; standard delegates then get the touches that no
 * claimer swallowed. Both lists are sorted by priority, then newest first. Additions, removals and
 * priority changes made while a dispatch runs are queued, and take effect when the outermost
 * dispatch finishes. The back key goes its own way through the keypad list.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace eng {

void TouchDispatcher::sortEntries(std::vector<Entry>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        // Lower numbers come first: priorities 0, -1, 0 with orders 1, 2, 3 end up as orders 2, 3,
        // 1.
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order > b.order;  // later first: what opened last lies on top
    });
}

// The result points into a vector, so it holds only until that list is next changed or sorted.
TouchDispatcher::Entry* TouchDispatcher::findEntry(const TouchDelegate* delegate) {
    for (auto* list : {&targeted_, &standard_}) {
        for (auto& e : *list) {
            if (e.delegate == delegate) return &e;
        }
    }
    return nullptr;
}

const TouchDispatcher::Entry* TouchDispatcher::findEntry(const TouchDelegate* delegate) const {
    return const_cast<TouchDispatcher*>(this)->findEntry(delegate);
}

void TouchDispatcher::applyAdd(Entry entry) {
    // Removing first keeps a delegate to one entry across both lists: adding a targeted delegate
    // as a standard one moves it over.
    applyRemove(entry.delegate);
    auto& list = entry.targeted ? targeted_ : standard_;
    list.push_back(std::move(entry));
    sortEntries(list);
}

void TouchDispatcher::applyRemove(TouchDelegate* delegate) {
    for (auto* list : {&targeted_, &standard_}) {
        list->erase(std::remove_if(list->begin(), list->end(), [&](const Entry& e) { return e.delegate == delegate; }),
                    list->end());
    }
}

void TouchDispatcher::applyPending() {
    std::vector<PendingOp> ops;
    // Takes the whole queue out first, then replays it in the order of the calls, so the last
    // request for a delegate decides.
    ops.swap(pending_);
    for (auto& op : ops) {
        if (op.add) {
            applyAdd(std::move(op.entry));
        } else {
            applyRemove(op.entry.delegate);
        }
    }
    removedNow_.clear();
}

bool TouchDispatcher::removedDuringDispatch(TouchDelegate* delegate) const {
    return std::find(removedNow_.begin(), removedNow_.end(), delegate) != removedNow_.end();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    Entry entry;
    entry.delegate = delegate;
    entry.priority = priority;
    entry.swallows = swallows;
    entry.targeted = true;
    // Numbered at the time of the call, not when the queue is replayed, so delegates added during
    // a dispatch still rank by when they were added.
    entry.order = ++nextOrder_;
    if (dispatching_) {
        pending_.push_back(PendingOp{true, std::move(entry)});
    } else {
        applyAdd(std::move(entry));
    }
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    Entry entry;
    entry.delegate = delegate;
    entry.priority = priority;
    entry.order = ++nextOrder_;
    if (dispatching_) {
        pending_.push_back(PendingOp{true, std::move(entry)});
    } else {
        applyAdd(std::move(entry));
    }
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_) {
        // Cancel an add queued in this same dispatch, and silence the delegate at once.
        Entry entry;
        entry.delegate = delegate;
        // Replayed after any add queued earlier, so it undoes that add too.
        pending_.push_back(PendingOp{false, std::move(entry)});
        // The running dispatch checks this list before each delegate it calls.
        removedNow_.push_back(delegate);
    } else {
        applyRemove(delegate);
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (!dispatching_) {
        targeted_.clear();
        standard_.clear();
        return;
    }
    // Silence everyone at once, drop queued additions, and remove the rest afterwards.
    for (auto& op : pending_) {
        if (op.add) removedNow_.push_back(op.entry.delegate);
    }
    pending_.clear();
    for (auto* list : {&targeted_, &standard_}) {
        for (auto& e : *list) removeDelegate(e.delegate);
    }
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (dispatching_) {
        // Re-add with the new priority after the dispatch, keeping its kind and claims.
        const Entry* current = findEntry(delegate);
        if (!current) return;
        Entry entry = *current;
        entry.priority = priority;
        pending_.push_back(PendingOp{true, std::move(entry)});
        return;
    }
    Entry* entry = findEntry(delegate);
    if (!entry) return;
    entry->priority = priority;
    // The order number is unchanged, so among its new equals the delegate ranks by when it was
    // added, not by this call.
    sortEntries(entry->targeted ? targeted_ : standard_);
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    // Searches backwards because the newest queued request tells what will hold after the replay:
    // an add followed by a remove answers false.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->entry.delegate == delegate) return it->add;
    }
    return findEntry(delegate) != nullptr;
}

bool TouchDispatcher::isTargeted(const TouchDelegate* delegate) const {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->entry.delegate == delegate) return it->add && it->entry.targeted;
    }
    const Entry* entry = findEntry(delegate);
    return entry && entry->targeted;
}

void TouchDispatcher::touchBegan(int id, Vec2 location) { dispatch(TouchPhase::Began, id, location); }
void TouchDispatcher::touchMoved(int id, Vec2 location) { dispatch(TouchPhase::Moved, id, location); }
void TouchDispatcher::touchEnded(int id, Vec2 location) { dispatch(TouchPhase::Ended, id, location); }
void TouchDispatcher::touchCancelled(int id, Vec2 location) { dispatch(TouchPhase::Cancelled, id, location); }

void TouchDispatcher::setDispatchEvents(bool enabled) {
    enabled_ = enabled;
    // During a dispatch the touch records must stay, since the callbacks are using one of them;
    // dispatch calls this again once it has finished. Delegates get no cancel for the touches
    // dropped here.
    if (!enabled && !dispatching_) {
        touches_.clear();
        swallowed_.clear();
        for (auto& e : targeted_) e.claimed.clear();
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, int id, Vec2 location) {
    if (!enabled_) return;
    Touch* touch = nullptr;
    if (phase == TouchPhase::Began) {
        // A begin for an id still down means we missed its end; start over with it.
        Touch fresh;
        fresh.id = id;
        fresh.location = fresh.previous = fresh.start = location;
        touches_[id] = fresh;
        // Claims of the missed touch must go, or a delegate that declines the new one would still
        // get its moves and end.
        for (auto& e : targeted_) e.claimed.erase(std::remove(e.claimed.begin(), e.claimed.end(), id), e.claimed.end());
        swallowed_.erase(std::remove(swallowed_.begin(), swallowed_.end(), id), swallowed_.end());
        touch = &touches_[id];
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;  // never began (or began while disabled)
        touch = &it->second;
        // Shifted before the new location is stored, so the two differ by this step alone: from x
        // 10 to x 14 leaves previous at 10, while start stays where the touch began.
        touch->previous = touch->location;
        touch->location = location;
    }
    // Map nodes do not move: a delegate may keep this pointer until the touch ends.
    Touch& current = *touch;

    // A counter, not a flag: a delegate may send in another touch from its callback, and only the
    // outermost call, back at zero, may apply the queue.
    ++dispatching_;
    // Remembered from the begin, so standard delegates do not see the rest of a swallowed touch
    // even if its claimer has been removed since.
    bool swallowed = std::find(swallowed_.begin(), swallowed_.end(), id) != swallowed_.end();
    bool swallowedByClaimer = false;
    // Targeted: walk by index; the list cannot change shape while dispatching_ is set.
    for (std::size_t i = 0; i < targeted_.size() && !swallowedByClaimer; ++i) {
        Entry& e = targeted_[i];
        if (removedDuringDispatch(e.delegate)) continue;
        if (phase == TouchPhase::Began) {
            // Returning false declines the touch for good: without a claim its later phases pass
            // this delegate by.
            if (e.delegate->touchBegan(&current)) {
                e.claimed.push_back(id);
                if (e.swallows) {
                    swallowedByClaimer = true;
                    swallowed_.push_back(id);
                }
            }
            continue;
        }
        auto claim = std::find(e.claimed.begin(), e.claimed.end(), id);
        if (claim == e.claimed.end()) continue;
        // Erased before the callback, because a nested dispatch could change the claims and leave
        // this iterator invalid.
        if (phase != TouchPhase::Moved) e.claimed.erase(claim);
        switch (phase) {
            case TouchPhase::Moved: e.delegate->touchMoved(&current); break;
            case TouchPhase::Ended: e.delegate->touchEnded(&current); break;
            case TouchPhase::Cancelled: e.delegate->touchCancelled(&current); break;
            case TouchPhase::Began: break;
        }
        // A claimer that swallows ends the walk. One that does not lets delegates further down,
        // which may have claimed the same touch, hear of it too.
        swallowedByClaimer = e.swallows;
    }
    swallowed = swallowed || swallowedByClaimer;
    for (std::size_t i = 0; i < standard_.size() && !swallowed; ++i) {
        Entry& e = standard_[i];
        if (removedDuringDispatch(e.delegate)) continue;
        switch (phase) {
            // The returned value is ignored: standard delegates make no claims.
            case TouchPhase::Began: e.delegate->touchBegan(&current); break;
            case TouchPhase::Moved: e.delegate->touchMoved(&current); break;
            case TouchPhase::Ended: e.delegate->touchEnded(&current); break;
            case TouchPhase::Cancelled: e.delegate->touchCancelled(&current); break;
        }
    }
    --dispatching_;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Only after both passes, since the delegates were handed a pointer to this record.
        touches_.erase(id);
        swallowed_.erase(std::remove(swallowed_.begin(), swallowed_.end(), id), swallowed_.end());
    }
    if (!dispatching_) {
        applyPending();
        if (!enabled_) setDispatchEvents(false);  // switched off by a delegate: forget touches now
    }
}

void TouchDispatcher::addKeypadDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    // Adding a delegate again moves it to the end of the list, where backKey looks first.
    removeKeypadDelegate(delegate);
    keypad_.push_back(delegate);
}

void TouchDispatcher::removeKeypadDelegate(KeypadDelegate* delegate) {
    keypad_.erase(std::remove(keypad_.begin(), keypad_.end(), delegate), keypad_.end());
}

// Offers the key to the newest receiver that is running and passes over the others. False means
// that nobody took it.
bool TouchDispatcher::backKey() {
    for (auto it = keypad_.rbegin(); it != keypad_.rend(); ++it) {
        KeypadDelegate* receiver = *it;
        if (receiver->isKeypadReceiverRunning()) {
            // The receiver may remove itself (close the popup); nothing here is touched after.
            receiver->onBackKey();
            return true;
        }
    }
    return false;
}

// Leaves enabled_ as it is, so a dispatcher that was switched off stays off.
void TouchDispatcher::clear() {
    targeted_.clear();
    standard_.clear();
    pending_.clear();
    removedNow_.clear();
    keypad_.clear();
    touches_.clear();
    swallowed_.clear();
}

}  // namespace eng
