#include "game/shell/VisibleRect.h"

#include "engine/app/Director.h"

namespace {
eng::Rect cachedRect;
}

void VisibleRect::lazyInit() {
    // Exactly zero means "not filled yet"; a view that is not ready keeps it that way.
    if (cachedRect.size.width == 0.0f && cachedRect.size.height == 0.0f) {
        auto& director = eng::Director::instance();
        cachedRect.origin = director.getVisibleOrigin();
        cachedRect.size = director.getVisibleSize();
    }
}

eng::Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return cachedRect;
}

eng::Vec2 VisibleRect::center() {
    lazyInit();
    return {cachedRect.origin.x + cachedRect.size.width * 0.5f,
            cachedRect.origin.y + cachedRect.size.height * 0.5f};
}

void VisibleRect::resetCacheForTests() { cachedRect = eng::Rect(); }
