#pragma once
// What the runner's dump reads of the main menu when it is on show: the sound switch's
// picture, the new-gift box, the mascots' colours, the cards on the scene and the lucky draw.
#include <json/json.h>

// Null when the main menu is not on show.
Json::Value menuSection();
