#pragma once
// The step mode's screen: 30 moves over the target box, the step board, its own pause popup
// and colour picker.
#include "game/modes/ModeBoardEvents.h"
#include "game/modes/ModeScreen.h"

namespace eng {
class Scene;
}
class TesselStep;

class GameSceneStep : public ModeScreen, public StepBoardEvents {
public:
    static GameSceneStep* create();
    // A new scene holding a new screen; null when the screen could not be built.
    static eng::Scene* scene();
    bool init() override;

    void onGuiEvent(GUI_EVENT_STEP_TYPE event, int value, unsigned extra) override {
        showEvent(static_cast<ModeHudEvent>(event), value, extra);
    }
    void onShowSteps(int movesLeft) override { showCounter(movesLeft); }
    std::string spokenStanding() const override;
    void outcomeKnown(int pointsToPop) override { settleOutcome(pointsToPop); }
    void gotoResultLayer() override { requestResult(); }

    TesselStep* getStepBoard() const;

protected:
    RefillBoard* makeBoard() override;
    eng::Node* makePausePopup() override;
    eng::Node* makePicker(int row, int col, StarColor colour) override;
};
