#pragma once
// How the 640 × 960 reference area is fitted to a frame: the design resolution grows along
// the screen's longer axis by r = max(sx, sy) / min(sx, sy), so with the no-border policy the
// whole reference area stays on screen, uncropped and centred.
#include "engine/core/Geometry.h"

constexpr float kReferenceWidth = 640.0f;
constexpr float kReferenceHeight = 960.0f;

eng::Size designSizeForFrame(eng::Size frame);

// How much taller the visible area is than the 2:3 reference shape, in design units: 0 at 2:3
// (and for the wider frames hosts letterbox to 2:3), about 426 at 9:19.5 and 533 at 9:21. At
// 2:3 the screens are the reference picture; in a taller frame they keep what belongs to
// the board by the board, what belongs to an edge by that edge, and give this height to
// things a player values rather than to empty bands.
float extraHeight(const eng::Rect& visible);
