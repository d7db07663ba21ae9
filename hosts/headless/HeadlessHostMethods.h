#pragma once
// The host's static methods as the headless runner offers them: quiet ads (the script
// answers rewarded ads with `ad success` / `ad failure`), fixed device facts.
void registerHeadlessHostMethods();

// True once the game asked the host to leave (the menu's exit button); the runner then
// ends the process as a normal exit would.
bool headlessExitRequested();
