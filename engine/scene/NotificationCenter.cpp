/*
 * Keeps one flat list of observers and walks it in registration order for each post. The depth
 * counter posting_ rises and falls around the callbacks, so posts may nest. While it is above
 * zero, removal only sets a flag, which keeps the indices of running loops valid; the outermost
 * post erases the flagged entries at its end.
 */
#include "engine/scene/NotificationCenter.h"

#include <algorithm>

#include "engine/app/Session.h"

namespace eng {

NotificationCenter& NotificationCenter::instance() { return Session::current().notifications(); }

void NotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback, Ref* sender) {
    for (const Observer& o : observers_) {
        // The sender is not compared, so a second registration with another sender is dropped too.
        // An entry already flagged as removed does not block a new one.
        if (!o.removed && o.observer == observer && o.name == name) return;
    }
    observers_.push_back(Observer{observer, name, std::move(callback), sender, false});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (Observer& o : observers_) {
        if (o.observer == observer && o.name == name) o.removed = true;
    }
    if (!posting_) observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }), observers_.end());
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (Observer& o : observers_) {
        if (o.observer == observer) o.removed = true;
    }
    if (!posting_) observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }), observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // Entries appended by a callback lie past this count, so this loop does not reach them.
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        if (observers_[i].sender && observers_[i].sender != object) continue;
        // A copy: the callback may add observers, which can move the vector.
        Callback callback = observers_[i].callback;
        callback(object);
    }
    if (--posting_ == 0) {
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }), observers_.end());
    }
}

void NotificationCenter::clear() {
    if (posting_) {
        for (Observer& o : observers_) o.removed = true;
    } else {
        observers_.clear();
    }
}

}  // namespace eng
