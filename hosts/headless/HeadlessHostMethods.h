#pragma once
#include "hosts/common/AdMode.h"

// The host's static methods as the headless runner offers them: quiet ads (the script
// answers rewarded ads with `ad success` / `ad failure`), fixed device facts. The ad mode
// only decides what hasBannerAd says: 1 with the stand-ins (a host whose banners take the
// bottom strip, as the runner always played), 0 with none.
void registerHeadlessHostMethods(AdMode ads = AdMode::StandIn);

// True once the game asked the host to leave (the menu's exit button); the runner then
// ends the process as a normal exit would.
bool headlessExitRequested();
