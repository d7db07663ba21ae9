// gumdroprush in a browser page. The page (index.html, page.js) has restored the writable
// folder from IndexedDB and fetched the settings before main runs; main starts the game and
// hands the loop to the browser's animation frames.
#include <emscripten.h>

#include <optional>
#include <string>

#include "engine/app/Director.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "game/shell/GameKey.h"
#include "game/shell/RunnerHooks.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebInput.h"
#include "hosts/web/WebMirror.h"

namespace {
WebMirror mirror;
void animationFrame() {
    WebHost::instance().animationFrame(emscripten_get_now());
    // After the frame's drawing, apart from it: the mirror reads what the frames left.
    mirror.poll(WebHost::instance().game());
}
eng::Vec2 located;
}  // namespace

// What the page and its tests reach through Module (post.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gr_dump(int consume) {
    static std::string text;
    text = WebHost::instance().dump(consume != 0);
    return text.c_str();
}

// Where a named menu item, a board cell or a design point is on the canvas, in CSS pixels:
// 1 when found.
EMSCRIPTEN_KEEPALIVE int gr_locate_item(const char* name) {
    eng::Vec2 design;
    std::string problem;
    if (!RunnerHooks::menuItemCentre(name ? name : "", design, problem)) return 0;
    located = WebHost::instance().surfaceToCss(WebHost::instance().game().designToSurface(design));
    return 1;
}

EMSCRIPTEN_KEEPALIVE int gr_locate_cell(int row, int col) {
    eng::Vec2 design;
    std::string problem;
    if (!RunnerHooks::boardCellCentre(row, col, design, problem)) return 0;
    located = WebHost::instance().surfaceToCss(WebHost::instance().game().designToSurface(design));
    return 1;
}

EMSCRIPTEN_KEEPALIVE int gr_locate_design(double x, double y) {
    located = WebHost::instance().surfaceToCss(
        WebHost::instance().game().designToSurface(eng::Vec2(static_cast<float>(x), static_cast<float>(y))));
    return 1;
}

// The centre of the ad card's take button (0), its close box (1) or the card (2): 1 when up.
EMSCRIPTEN_KEEPALIVE int gr_locate_ad(int part) {
    WebHost& host = WebHost::instance();
    eng::Rect design;
    if (part < 0 || part > 2 || !host.adPart(static_cast<WebHost::AdPart>(part), design)) return 0;
    located = host.surfaceToCss(host.game().designToSurface(eng::Vec2(design.midX(), design.midY())));
    return 1;
}

EMSCRIPTEN_KEEPALIVE double gr_located_x() { return located.x; }
EMSCRIPTEN_KEEPALIVE double gr_located_y() { return located.y; }

// The scene as it stands drawn again whole, none of a frame's logic run: the tests hold it
// against the picture the frames drew in parts.
EMSCRIPTEN_KEEPALIVE void gr_redraw_whole() { eng::Director::instance().redrawWhole(); }

// pagehide: the tab is closing or going into the browser's cache.
EMSCRIPTEN_KEEPALIVE void gr_page_hidden() { WebHost::instance().pageHidden(); }

// The canvas changed size on the page.
EMSCRIPTEN_KEEPALIVE void gr_canvas_resized() { WebHost::instance().fitCanvas(); }

// The page shows the turn hint (1) or the game again (0).
EMSCRIPTEN_KEEPALIVE void gr_page_sideways_changed(int sideways) { WebHost::instance().setSideways(sideways != 0); }

// A pointer on the canvas (web_input.js), in CSS pixels from its top-left corner.
EMSCRIPTEN_KEEPALIVE void gr_pointer(int phase, int id, int mouse, double x, double y) {
    if (phase < 0 || phase > 3) return;
    webPointer(WebHost::instance(), static_cast<PointerPhase>(phase), id, mouse != 0, x, y);
}

// A key by its game name (web_keys.js: the keyboard and gamepads).
EMSCRIPTEN_KEEPALIVE void gr_key(const char* name) {
    if (const std::optional<GameKey> key = gameKeyNamed(name ? name : "")) WebHost::instance().game().key(*key);
}

// A button of the accessible mirror was activated: the game's button of that name is pressed,
// as the runner's `press` does.
EMSCRIPTEN_KEEPALIVE int gr_press(const char* name) {
    std::string problem;
    if (RunnerHooks::pressMenuItem(name ? name : "", problem)) return 1;
    eng::logLine("web: the mirror's %s: %s", name ? name : "", problem.c_str());
    return 0;
}

// The browser's prefers-reduced-motion changed.
EMSCRIPTEN_KEEPALIVE void gr_reduced_motion_changed(int reduce) { WebHost::instance().game().setReducedMotion(reduce != 0); }

}

int main() {
    if (!WebHost::instance().start()) return 1;
    emscripten_set_main_loop(animationFrame, 0, 0);
    return 0;
}
