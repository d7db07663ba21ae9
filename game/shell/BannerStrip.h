#pragma once
// Where the host's banner ad sits while a popup shows one: a strip along the bottom of the
// visible area. The stand-in ads draw it there, and popups keep their panels above it, so
// the banner never covers a button.
#include "engine/core/Geometry.h"

eng::Rect bannerStrip(const eng::Rect& visible);
