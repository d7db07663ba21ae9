#pragma once
// The pause popup of every game mode: the panel, its language art, the four buttons once the
// panel has come in, the go-on gift box and the close face, and the ways out. A mode's popup
// says what "restart" means for it; going on and leaving to the menu are the same everywhere.
#include <string>

#include "game/screens/ModalPopup.h"

class PausePopupCore : public ModalPopup {
public:
    void goonCallback();
    void returnCallback();
    void restartCallback();
    virtual void mainsceneCallback();
    void onBackKey() override { mainsceneCallback(); }
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);

protected:
    bool initPause();
    // Writes what the mode needs and builds the mode's new screen.
    virtual void restartGame() = 0;
    // What going on does to the game before the popup closes (the time screen resumes).
    virtual void onGoOn() {}

private:
    void buildButtons(eng::Armature* panel);
    // Once a way out was taken, the popup answers nothing more: two presses in one frame
    // (go on twice, go on and the back key) act once.
    bool leaving_ = false;
};
