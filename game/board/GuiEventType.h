#pragma once
// What the classic board tells its screen through onGuiEvent. The numbers are part of the
// contract with the screen (it ignores codes it does not know; the fixed underlying type
// makes any int a valid value, so an unknown code is safe to pass and to compare).
enum GUI_EVENT_TYPE : int {
    GUI_EVENT_SCORE = 0,         // value: current score
    GUI_EVENT_TARGET_SCORE = 1,  // value: the level's target (sent by the screen itself)
    GUI_EVENT_LEVEL = 2,         // value: level number
    GUI_EVENT_SELECT_INFO = 3,   // value: pieces in the group just taken, extra: its points
    GUI_EVENT_BEST_SCORE = 4,    // value: best classic score
};
