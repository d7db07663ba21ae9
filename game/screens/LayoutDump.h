#pragma once
// Where things are on screen, for tools that look at pictures of the game (the picture test
// samples a screenshot at these places): the dump's "view", "hud" and "panel" sections, in
// design units, rectangles as [x, y, width, height].
//   view  — the frame in pixels, the visible rectangle, pixels per design unit, and whether
//           motion is reduced;
//   hud   — the boxes of the game screen showing (its numbers and buttons), or null;
//   panel — the panel of the top-most popup (its three parts together), or null;
//   focusRing — the box the keys' focus ring is drawn round (a button's or a cell's), or
//           null while no ring shows.
#include <json/json.h>

Json::Value viewSection();
Json::Value hudSection();
Json::Value panelSection();
Json::Value focusRingSection();
