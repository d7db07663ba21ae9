#pragma once
// The host's static methods as the headless runner offers them: quiet ads (the script
// answers rewarded ads with `ad success` / `ad failure`), fixed device facts.
void registerHeadlessHostMethods();
