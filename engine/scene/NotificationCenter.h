#pragma once
// Named broadcasts inside the main thread. Observers are identified by an opaque pointer
// (usually the observing node) and are not retained: remove them before they go away.
// Observers added or removed while a notification is being posted take effect for the next post;
// a removed observer is not called even within the current post.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter& instance();

    // sender: only posts carrying this object reach the observer (null: any object).
    // The same observer and name twice is ignored.
    void addObserver(const void* observer, const std::string& name, Callback callback, Ref* sender = nullptr);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    void postNotification(const std::string& name, Ref* object = nullptr);
    void clear();

private:
    struct Observer {
        const void* observer = nullptr;
        std::string name;
        Callback callback;
        Ref* sender = nullptr;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace eng
