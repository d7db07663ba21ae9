#pragma once
// The time screen's paint colour picker. The countdown keeps running while it is open.
#include "game/screens/ColourPicker.h"

class Shadelayertime : public ColourPicker {
public:
    static Shadelayertime* create(PaintTarget* screen, int row, int col, StarColor colour) {
        return eng::createAutoreleased<Shadelayertime>(screen, row, col, colour);
    }
};
