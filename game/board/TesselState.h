#pragma once
// The timing of the classic board: one current state, run once per frame after the
// pieces have moved. States act only through the board; they keep nothing but their own
// timers and counters, so replacing one never loses game data.
#include "game/board/PlayState.h"

class Tessel;

class TesselState : public PlayState {
public:
    enum Kind { kInit = 0, kRunning = 1, kEliminate = 2, kPassLevel = 3, kGameOver = 5 };
    static constexpr float kTick = board_tick::kTick;

    // What createAutoreleased calls; a state may be built without a board (it then idles).
    bool init(Tessel* board) {
        board_ = board;
        return true;
    }
    Tessel* getBoard() const { return board_; }

protected:
    explicit TesselState(int kind) : PlayState(kind) {}
    bool tickDue(float dt) { return board_tick::due(tick_, dt); }

    Tessel* board_ = nullptr;
    float tick_ = 0.f;
    float total_ = 0.f;
    float endWait_ = 0.f;
};
