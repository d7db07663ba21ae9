#pragma once
// What only the classic board tells its screen: the numbered HUD events and the pictures of
// a level's end. Everything else goes through the shared BoardScreen parts.
#include "game/board/GuiEventType.h"

class ClassicBoardEvents {
public:
    virtual ~ClassicBoardEvents() = default;
    virtual void onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) = 0;
    virtual void displayLevelPass() = 0;
    virtual void displayLeftScore(int step) = 0;
    virtual void hideleftscore() = 0;
};
