#pragma once
// A bot run that quits and kills the game now and then (--kill-every N): every launch is a
// process of its own on the same data folder, playing a random number of frames (1 to 2N,
// from the seed) and then ending between two frames, half the time by a quit (exit handlers
// run) and half the time by a kill (only what the store's writer was handed lands). The next
// launch must resume exactly the last moment at rest the one before passed through.
#include <string>

#include "tools/bot/BotOptions.h"
#include "tools/bot/BotSummary.h"

BotSummary runWithRelaunches(const BotOptions& options, const std::string& dataDir);
