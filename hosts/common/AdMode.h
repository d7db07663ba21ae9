#pragma once
// Which ads a host without a phone's ad network shows. None, the default: the game's ad calls
// are answered as by a network whose ad did not load (no banner, no interstitial, nothing
// waits) and the rewarded offer is the game's own bonus card. StandIn: the stand-in banner,
// interstitial and rewarded card with its countdown, so tests can walk every ad path.
#include <string>

enum class AdMode { None, StandIn };

// "none" or "stand-in": empty; anything else: the problem, as engine/cli's readers say it
// (out unchanged).
std::string readAdMode(const std::string& text, AdMode& out);
