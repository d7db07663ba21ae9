#pragma once
// What the text-fitting tests ask of a drawn label: that its box lies within another, with
// the half unit a glyph outline may reach past a label centred on a box.
#include <string>

#include "engine/core/Geometry.h"

namespace fit {

inline constexpr float kSlack = 0.5f;
// The longest number any HUD box must carry.
inline constexpr int kLongestNumber = 9999999;

inline bool across(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack;
}

inline bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return across(inner, outer) && inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

inline std::string describe(const eng::Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") .. (" + std::to_string(r.maxX()) +
           ", " + std::to_string(r.maxY()) + ")";
}

}  // namespace fit
