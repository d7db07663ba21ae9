/*
 * Turns browser events into calls on the WebHost and its game. installWebInput registers the
 * handlers and passes the host's address as the user pointer, which hostOf turns back into a
 * reference. The mouse and touch handlers first convert CSS pixels to surface pixels, then feed
 * the same touch calls, told apart by id. The window and context handlers just forward to the
 * host. A handler's return value tells the browser whether to suppress its default action.
 */
#include "hosts/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "hosts/web/WebHost.h"

namespace {

WebHost& hostOf(void* user) { return *static_cast<WebHost*>(user); }

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebHost& host = hostOf(user);
    // The position is relative to the element the callback was registered on: the canvas for
    // presses, the document for moves and releases. The two agree because the canvas fills the
    // page.
    const eng::Vec2 p = host.cssToSurface(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Other buttons neither start nor end a touch, so a right click during a drag leaves
            // it running. Moves are passed on even with no button down.
            if (e->button == 0) host.game().touchDown(0, p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: host.game().touchMove(0, p); break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0) host.game().touchUp(0, p);
            break;
        default: return EM_FALSE;
    }
    return EM_TRUE;
}

// The id is 1 plus the low 16 bits of the browser's identifier: 0 gives 1, 65535 gives 65536, and
// 65536 gives 1 again.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebHost& host = hostOf(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that are down but did not change in this event; without this
        // test, lifting one finger would release them all.
        if (!t.isChanged) continue;
        // Touch ids start after the mouse's 0 and stay small for the dispatcher.
        const int id = 1 + static_cast<int>(t.identifier & 0xffff);
        const eng::Vec2 p = host.cssToSurface(t.targetX, t.targetY);
        // A cancelled touch ends as a release, so the game is not left with a finger held down.
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) host.game().touchDown(id, p);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) host.game().touchMove(id, p);
        else host.game().touchUp(id, p);
    }
    // Handled: the browser makes no mouse events of these touches and does not scroll.
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    // Holding the key down counts as one press of back.
    if (e->repeat) return EM_FALSE;
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
        std::strcmp(e->key, "GoBack") == 0 || std::strcmp(e->key, "BrowserBack") == 0) {
        hostOf(user).game().backKey();
        return EM_TRUE;  // Backspace must not take the browser back a page
    }
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    hostOf(user).fitCanvas();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden) hostOf(user).pageHidden();
    else hostOf(user).pageShown();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void* user) {
    hostOf(user).contextLost();
    return EM_TRUE;  // we will take it back: the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void* user) {
    hostOf(user).contextRestored();
    return EM_TRUE;
}

}  // namespace

// The host's bare address stays registered with the browser, so the host must outlive these
// callbacks.
void installWebInput(WebHost& host, const char* canvas) {
    void* user = &host;
    emscripten_set_mousedown_callback(canvas, user, EM_TRUE, onMouse);
    // Moves and releases anywhere in the page: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, user, EM_TRUE, onMouse);
    // The canvas is enough here: a touch keeps sending its events to the element it started on,
    // even after leaving it.
    emscripten_set_touchstart_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(user, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(canvas, user, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, user, EM_FALSE, onContextRestored);
}
