#include "hosts/web/WebInput.h"

#include <emscripten/html5.h>

#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"

namespace {

WebHost& hostOf(void* user) { return *static_cast<WebHost*>(user); }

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

void webPointer(WebHost& host, PointerPhase phase, int id, bool mouse, double cssX, double cssY) {
    GameRuntime& game = host.game();
    const eng::Vec2 p = host.cssToSurface(cssX, cssY);
    switch (phase) {
        case PointerPhase::Down: game.touchDown(id, p); break;
        case PointerPhase::Move: game.touchMove(id, p); break;
        case PointerPhase::Up: game.touchUp(id, p); break;
        case PointerPhase::Leave: break;
    }
    // A mouse resting over the picture shows what a click there would do; a finger rests
    // nowhere, and a touch screen plays with taps alone.
    if (mouse && phase != PointerPhase::Leave) game.pointerHover(p);
    else game.pointerHover(std::nullopt);
}

void installWebInput(WebHost& host, const char* canvas) {
    void* user = &host;
    web_page::watchPointers();
    web_page::watchCanvasSize();
    web_page::watchKeys();
    emscripten_set_visibilitychange_callback(user, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(canvas, user, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, user, EM_FALSE, onContextRestored);
}
