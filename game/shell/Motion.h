#pragma once
// Reduced motion: one switch for the whole game that turns down what moves only for show
// (praise zooms, sparks, bobbing mascots, sliding lines, popups and screens coming in) and
// leaves the rules alone: pieces still fall one every 0.1 s, the countdown still runs, and
// every point is paid as before, only in place.
//
// The host sets it at start (HostConfig::reducedMotion, or the settings key `reduced_motion`)
// and may change it at any moment (GameRuntime::setReducedMotion: a browser that follows the
// player's system preference); what starts after a change follows the new value.
#include <string>

namespace eng { class Armature; }

bool reducedMotion();
void setReducedMotion(bool on);

// Plays a movement that is only for show: as it is, or settled at its resting frame when
// motion is reduced (a popup coming in is there at once; a looping idle stands still).
void playForShow(eng::Armature* armature, const std::string& movement);
