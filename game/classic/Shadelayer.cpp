/*
 * Builds the picker for one row and column of the classic screen, storing the typed screen pointer
 * before the shared set-up runs.
 */
#include "game/classic/Shadelayer.h"

#include "game/classic/GameSceneLayer.h"

Shadelayer* Shadelayer::create(GameSceneLayer* screen, int row, int col, StarColor colour) {
    return eng::createAutoreleased<Shadelayer>(screen, row, col, colour);
}

bool Shadelayer::init(GameSceneLayer* screen, int row, int col, StarColor colour) {
    screen_ = screen;
    return initPicker(screen, row, col, colour);
}
