#pragma once
// How the 640 × 960 reference area is fitted to a frame: the design resolution grows along
// the screen's longer axis by r = max(sx, sy) / min(sx, sy), so with the no-border policy the
// whole reference area stays on screen, uncropped and centred.
#include "engine/core/Geometry.h"

constexpr float kReferenceWidth = 640.0f;
constexpr float kReferenceHeight = 960.0f;

eng::Size designSizeForFrame(eng::Size frame);
