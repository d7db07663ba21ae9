#pragma once
// What the C++ side of the web host asks of its page (web_page.js): the language and the
// facts only the page knows, the messages it shows in place of the game, opening a tab,
// and copying the writable folder to IndexedDB.
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace web_page {

// The ?lang= of the address when it is zh or en, else the browser's own language code.
std::string language();
// Whether the address asks for the stand-in ads (?ads=stand-in) instead of none.
bool adsStandIn();
// Whether the page shows the turn hint (a phone held sideways) instead of the game; and from
// now on, tell the host when that changes (WebHost::setSideways).
bool sideways();
void watchSideways();
// The browser's prefers-reduced-motion; and from now on, tell the game when it changes.
bool prefersReducedMotion();
void watchReducedMotion();
// From now on the page's keys and gamepads reach the game (web_keys.js).
void watchKeys();
// From now on the canvas's pointers reach the game (web_input.js, webPointer).
void watchPointers();
// From now on every change of the canvas's size on the page refits it (WebHost::fitCanvas).
void watchCanvasSize();
// The canvas's size on the page, in CSS pixels, and the device pixel ratio.
void canvasCssSize(double& width, double& height);
double devicePixelRatio();
// A message over the page instead of the game (no WebGL, a lost context); empty hides it.
void showMessage(const std::string& text);
// The "thanks for playing" page state of the exit button.
void showThanks();
// The first frame is drawn: the loading bar goes, and the page notes the time.
void firstFrameDrawn();
// How long the last frame took to run, for the page's own frame-cost figures.
void frameCost(double milliseconds);
// A picture the browser decoded while the art loaded, by its full path; none when it did not.
std::optional<eng::Image> takeDecodedPicture(const std::string& path);
// Opens the address in a new tab (the host checked it is http or https).
void openTab(const std::string& url);
// Copies the writable folder to IndexedDB (calls made while a copy runs are coalesced into
// one more copy after it), and this file at once to the page's quick storage.
void syncSaves(const std::string& changedFile);

}  // namespace web_page
