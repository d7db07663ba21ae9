#pragma once
// The timing of the classic board: one current state, run once per frame after the
// pieces have moved. States act only through the board; they keep nothing but their own
// timers and counters, so replacing one never loses game data.
#include "engine/core/Ref.h"

class Tessel;

class TesselState : public eng::Ref {
public:
    enum Kind { kInit = 0, kRunning = 1, kEliminate = 2, kPassLevel = 3, kGameOver = 5 };
    static constexpr float kTick = 0.1f;

    ~TesselState() override = default;
    virtual void enter() = 0;
    virtual void execute(float dt) = 0;
    virtual void exit() = 0;

    // What createAutoreleased calls; a state may be built without a board (it then idles).
    bool init(Tessel* board) {
        board_ = board;
        return true;
    }
    int getKind() const { return kind_; }
    Tessel* getBoard() const { return board_; }

protected:
    explicit TesselState(int kind) : kind_(kind) {}
    // Adds dt and reports whether a 0.1 s step is due; at most one step per frame, the
    // surplus of a long frame stays for the frames that follow.
    bool tickDue(float dt);

    int kind_;
    Tessel* board_ = nullptr;
    float tick_ = 0.f;
    float total_ = 0.f;
    float endWait_ = 0.f;
};
