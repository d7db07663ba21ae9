#pragma once
// The time mode's screen: 60 seconds over the target box, a beep for each of the last
// ones, the time board, and a pause that freezes the board and the countdown.
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/ModeScreen.h"

namespace eng {
class Scene;
}
class TesselTime;

class GameSceneTime : public ModeScreen, public TimeBoardEvents {
public:
    static GameSceneTime* create();
    // A new scene holding a new screen; null when the screen could not be built.
    static eng::Scene* scene();
    bool init() override;

    void onGuiEvent(GUI_EVENT_TIME_TYPE event, int value, unsigned extra) override {
        showEvent(static_cast<ModeHudEvent>(event), value, extra);
    }
    // The seconds are spoken every ten and each of the last five, with the score.
    void onShowSeconds(int secondsLeft) override;
    void playBeep() override;
    void outcomeKnown(int pointsToPop) override { settleOutcome(pointsToPop); }
    void gotoResultLayer() override { requestResult(); }
    // The board, its pieces, its states and the countdown run again from where they stood.
    void resumeScheduler();
    bool isFrozen() const { return frozen_; }

    TesselTime* getTimeBoard() const;

protected:
    RefillBoard* makeBoard() override;
    eng::Node* makePausePopup() override;
    eng::Node* makePicker(int row, int col, StarColor colour) override;
    // The pause stops the per-frame tick: nothing on the board moves and no second counts.
    void onPause() override;

private:
    bool frozen_ = false;
};
