#pragma once
// What the step and the time boards tell their screens besides the shared BoardScreen
// parts. Both number their HUD events alike (score 0, group line 1, best 2); each mode
// has its own enum and its own counter. As with the classic codes, the screen ignores a code
// it does not know, and the fixed underlying type keeps any number a valid value.
enum GUI_EVENT_STEP_TYPE : int {
    GUI_EVENT_STEP_SCORE = 0,        // value: current step score
    GUI_EVENT_STEP_SELECT_INFO = 1,  // value: pieces in the group just taken, extra: its points
    GUI_EVENT_STEP_BEST_SCORE = 2,   // value: best step score
};

enum GUI_EVENT_TIME_TYPE : int {
    GUI_EVENT_TIME_SCORE = 0,
    GUI_EVENT_TIME_SELECT_INFO = 1,
    GUI_EVENT_TIME_BEST_SCORE = 2,
};

// The same events without the mode: what the shared board sends and the shared screen shows.
// Each mode's enum passes to and from it by number.
enum class ModeHudEvent { Score = 0, SelectInfo = 1, Best = 2 };
static_assert(GUI_EVENT_STEP_SCORE == static_cast<int>(ModeHudEvent::Score) &&
              GUI_EVENT_STEP_SELECT_INFO == static_cast<int>(ModeHudEvent::SelectInfo) &&
              GUI_EVENT_STEP_BEST_SCORE == static_cast<int>(ModeHudEvent::Best));
static_assert(GUI_EVENT_TIME_SCORE == static_cast<int>(ModeHudEvent::Score) &&
              GUI_EVENT_TIME_SELECT_INFO == static_cast<int>(ModeHudEvent::SelectInfo) &&
              GUI_EVENT_TIME_BEST_SCORE == static_cast<int>(ModeHudEvent::Best));

// The end of a refilling game. The outcome is known the frame the moves or the seconds are
// used up: nothing can change the score any more but the points of the group still
// popping (`pointsToPop`) and of the numbers still flying. The result screen comes once the
// board has settled and every number has landed.
class ResultRequest {
public:
    virtual ~ResultRequest() = default;
    virtual void outcomeKnown(int pointsToPop) = 0;
    virtual void gotoResultLayer() = 0;
};

class StepBoardEvents : public ResultRequest {
public:
    virtual void onGuiEvent(GUI_EVENT_STEP_TYPE event, int value, unsigned extra) = 0;
    virtual void onShowSteps(int movesLeft) = 0;
};

class TimeBoardEvents : public ResultRequest {
public:
    virtual void onGuiEvent(GUI_EVENT_TIME_TYPE event, int value, unsigned extra) = 0;
    virtual void onShowSeconds(int secondsLeft) = 0;
    virtual void playBeep() = 0;
};
