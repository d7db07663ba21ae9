/*
 * Adds to the shared colour picker a pointer to its concrete screen, so callers get a
 * GameSceneLayer back without a cast.
 */
#pragma once
// The classic screen's paint colour picker.
#include "game/screens/ColourPicker.h"

class GameSceneLayer;

class Shadelayer : public ColourPicker {
public:
    static Shadelayer* create(GameSceneLayer* screen, int row, int col, StarColor colour);
    bool init(GameSceneLayer* screen, int row, int col, StarColor colour);
    using ColourPicker::init;

    GameSceneLayer* getScreen() const { return screen_; }

private:
    GameSceneLayer* screen_ = nullptr;
};
