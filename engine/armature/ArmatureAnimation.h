#pragma once
// Plays an armature's movements: advances the frame at frameRate × speed scale, poses the
// bones from their tracks and queues movement events. The owner delivers the events after
// the whole frame's posing is done, so a handler may start another movement or remove the
// armature without pulling the ground from under the update.
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/MovementEvent.h"

namespace eng {

class Armature;

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature* owner);

    // Starts `movementName` from its first frame. loop: -1 as the file says, 0 once,
    // 1 looping. The pose changes at the next update, not at once, so boxes measured right
    // after play still see the pose the screen was laid out by. Unknown names log a line
    // and leave the current movement running.
    void play(const std::string& movementName, int loop = -1);
    void playByIndex(int index, int loop = -1);
    // Shows the current movement's resting frame from the next update on, without the way
    // there: a one-shot movement jumps to its last frame and completes then (its events come
    // as usual, so what waits for it goes on); a looping one holds its first frame. For
    // players who turn motion down.
    void settle();
    // Freezes the bones where they are; no more events.
    void stop();
    void pause();
    void resume();

    // Multiplies the file's frame rate; 0 (or anything not a positive number) holds the frame.
    void setSpeedScale(float scale);
    float getSpeedScale() const { return speedScale_; }

    // Empty when nothing was played or after stop().
    const std::string& getCurrentMovementID() const;
    bool isPlaying() const { return movement_ && !paused_ && !complete_; }
    bool isPaused() const { return paused_; }
    // True once a one-shot movement reached its end (a looping one never completes).
    bool isComplete() const { return complete_; }
    float getCurrentFrame() const { return static_cast<float>(frame_); }
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;

    void setMovementEventCallFunc(MovementEventCallback callback) { callback_ = std::move(callback); }

    // Whether advancing would change nothing: nothing plays (or it is held at speed 0, or
    // settled on its first frame) and no event waits to be delivered.
    bool isIdle() const { return pending_.empty() && (!isPlaying() || speedScale_ <= 0.f || held_); }

    // Called by the armature once per frame.
    void advance(float dt);
    void deliverEvents();

private:
    struct PendingEvent {
        MovementEventType type;
        std::string movementID;
    };
    void applyPose();

    Armature* owner_;
    const MovementData* movement_ = nullptr;
    std::string movementID_;
    bool loop_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool held_ = false;  // a settled looping movement: posed, never advanced
    double frame_ = 0.0;
    float speedScale_ = 1.f;
    std::vector<const TrackData*> tracks_;  // per bone, null when the movement leaves it at rest
    std::vector<int> appliedDisplayKey_;    // per bone, the display key already honoured
    std::vector<PendingEvent> pending_;
    MovementEventCallback callback_;
};

}  // namespace eng
