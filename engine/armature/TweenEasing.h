#pragma once
// Easing curves a key can ask for between itself and the next key.
#include <cstdint>
#include <string>

namespace eng {

enum class TweenEasing : uint8_t { Linear, SineIn, SineOut, SineInOut };

// Maps linear progress t in 0..1 to eased progress (0 → 0, 1 → 1).
float applyEasing(TweenEasing easing, float t);

// Accepts the names the file uses ("linear", "sineIn", "sineOut", "sineInOut");
// false for anything else, leaving `out` untouched.
bool parseEasing(const std::string& name, TweenEasing& out);

}  // namespace eng
