#pragma once
// The step screen's paint colour picker.
#include "game/screens/ColourPicker.h"

class Shadelayerstep : public ColourPicker {
public:
    static Shadelayerstep* create(PaintTarget* screen, int row, int col, StarColor colour) {
        return eng::createAutoreleased<Shadelayerstep>(screen, row, col, colour);
    }
};
