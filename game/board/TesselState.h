#pragma once
// The timing of the classic board: one current state, run once per frame after the
// pieces have moved. States act only through the board; they keep nothing but their own
// timers and counters, so replacing one never loses game data.
#include <optional>

#include "game/board/PlayState.h"

class Tessel;

class TesselState : public PlayState {
public:
    // The numbers are the dump's "stateKind" (no classic state is 4).
    enum class Kind { Init = 0, Running = 1, Eliminate = 2, PassLevel = 3, GameOver = 5 };
    Kind getKind() const { return static_cast<Kind>(kindNumber()); }
    static constexpr float kTick = board_tick::kTick;

    // What createAutoreleased calls; a state may be built without a board (it then idles).
    bool init(Tessel* board) {
        board_ = board;
        return true;
    }
    Tessel* getBoard() const { return board_; }

protected:
    explicit TesselState(Kind kind) : PlayState(kind) {}
    bool tickDue(float dt) { return board_tick::due(tick_, dt); }

    Tessel* board_ = nullptr;
    float tick_ = 0.f;
    float total_ = 0.f;
    float endWait_ = 0.f;
};

// A level has ended: its leftovers are being cleared (passed or lost).
inline bool isLevelEndKind(std::optional<TesselState::Kind> kind) {
    return kind == TesselState::Kind::PassLevel || kind == TesselState::Kind::GameOver;
}
