/*
 * Counts references and defers releases: autorelease queues an object, and drain later drops one
 * reference per queued entry.
 */
#include "engine/core/Ref.h"

#include <algorithm>

#include "engine/app/Session.h"

namespace eng {

void Ref::release() {
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() { return Session::current().autoreleasePool(); }

AutoreleasePool::~AutoreleasePool() {
    while (!objects_.empty()) drain();
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Emptied before releasing, because a destructor may autorelease more objects and growing the
    // vector would break the loop.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
