#include "game/shell/VisibleRect.h"

#include "engine/app/Director.h"
#include "engine/app/Session.h"

namespace {
// One per game session: a second game may have another frame.
struct Cached {
    eng::Rect rect;
};
}  // namespace

eng::Rect& VisibleRect::lazyInit() {
    eng::Rect& cachedRect = eng::Session::current().keep<Cached>().rect;
    // Exactly zero means "not filled yet"; a view that is not ready keeps it that way.
    if (cachedRect.size.width == 0.0f && cachedRect.size.height == 0.0f) {
        auto& director = eng::Director::instance();
        cachedRect.origin = director.getVisibleOrigin();
        cachedRect.size = director.getVisibleSize();
    }
    return cachedRect;
}

eng::Rect VisibleRect::getVisibleRect() { return lazyInit(); }

eng::Vec2 VisibleRect::center() {
    const eng::Rect& cachedRect = lazyInit();
    return {cachedRect.origin.x + cachedRect.size.width * 0.5f,
            cachedRect.origin.y + cachedRect.size.height * 0.5f};
}
