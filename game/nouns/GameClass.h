#pragma once
// Which game is being played. The numbers are what the runner's dump shows as "gameclass",
// so they never change.
enum class GameClass { Classic = 0, Time = 1, Step = 2 };

constexpr int gameClassCode(GameClass mode) { return static_cast<int>(mode); }
