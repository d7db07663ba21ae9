#pragma once
// The help page: one animated panel with six illustrated tips in the player's language and
// a close button once the panel has come in. The back key closes it at any time.
#include <string>

#include "game/screens/ModalPopup.h"

class Helplayer : public ModalPopup {
public:
    static Helplayer* create();
    bool init() override;
    void onBackKey() override;

    void returnCallback();
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);

    eng::Armature* getPanel() const { return panel_; }

private:
    void buildButton(eng::Armature* panel);

    eng::Armature* panel_ = nullptr;  // a child
};
