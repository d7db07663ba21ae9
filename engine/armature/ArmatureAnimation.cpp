/*
 * Turns elapsed time into a frame number, and that frame into poses and display switches on the
 * owner's bones. play picks a movement and lines up one track slot per bone; advance then moves
 * the frame, wraps or ends it, and applyPose samples the tracks. Events gather in a pending list
 * meanwhile and reach the callback only through deliverEvents, which has to run after advance for
 * a frame's events to go out in that same frame.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/armature/TrackSampler.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Frame counts are sums of float steps; without slack a 24-frame movement could need a
// 25th update because 24 × (1/60 × 60) landed a hair under 24.
constexpr double kFrameSlack = 1e-4;
}  // namespace

const char* movementEventName(MovementEventType type) {
    switch (type) {
        case MovementEventType::Start: return "start";
        case MovementEventType::Complete: return "complete";
        case MovementEventType::LoopComplete: return "loopComplete";
    }
    return "?";
}

ArmatureAnimation::ArmatureAnimation(Armature* owner) : owner_(owner) {}

void ArmatureAnimation::play(const std::string& movementName, int loop) {
    const ArmatureData* data = owner_->getArmatureData();
    const MovementData* movement = data ? data->movement(movementName) : nullptr;
    if (!movement) {
        logLine("armature \"%s\": no movement \"%s\"", owner_->getArmatureName().c_str(), movementName.c_str());
        return;
    }
    // Points into the description that the armature holds by shared pointer, as the track pointers
    // below do, so both stay valid when the data manager replaces or drops that name.
    movement_ = movement;
    movementID_ = movementName;
    // Negative takes the file's setting and any positive number means endless looping, so 3 does
    // not mean three rounds.
    loop_ = loop < 0 ? movement->loop : loop > 0;
    // A looping movement of no length would wrap forever within one frame.
    if (movement->duration <= 0) loop_ = false;
    paused_ = false;
    complete_ = false;
    held_ = false;
    frame_ = 0.0;
    std::size_t boneCount = data->bones.size();
    tracks_.assign(boneCount, nullptr);
    // Starting at -1 lets the new movement's first display key take effect even when it has the
    // same number as the last key honoured before.
    appliedDisplayKey_.assign(boneCount, -1);
    for (const TrackData& track : movement->tracks)
        if (track.boneIndex >= 0 && static_cast<std::size_t>(track.boneIndex) < boneCount)
            tracks_[static_cast<std::size_t>(track.boneIndex)] = &track;
    pending_.push_back({MovementEventType::Start, movementID_});
}

void ArmatureAnimation::playByIndex(int index, int loop) {
    const ArmatureData* data = owner_->getArmatureData();
    if (!data || index < 0 || index >= static_cast<int>(data->movements.size())) {
        logLine("armature \"%s\": no movement number %d", owner_->getArmatureName().c_str(), index);
        return;
    }
    play(data->movements[static_cast<std::size_t>(index)].name, loop);
}

// For a one-shot movement only the frame is moved: the next advance that is not paused finds it at
// the end and takes the usual completion path, which queues Complete. Once complete there is
// nothing to settle, and held_ lasts until the next play.
void ArmatureAnimation::settle() {
    if (!movement_ || complete_) return;
    if (loop_) {
        held_ = true;
        frame_ = 0.0;
    } else {
        frame_ = movement_->duration;
    }
}

void ArmatureAnimation::stop() {
    movement_ = nullptr;
    movementID_.clear();
    paused_ = false;
    complete_ = false;
}

void ArmatureAnimation::pause() {
    if (movement_) paused_ = true;
}

void ArmatureAnimation::resume() { paused_ = false; }

void ArmatureAnimation::setSpeedScale(float scale) {
    speedScale_ = (std::isfinite(scale) && scale > 0.f) ? scale : 0.f;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const { return movementID_; }

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = owner_->getArmatureData();
    return data ? static_cast<int>(data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (const ArmatureData* data = owner_->getArmatureData())
        for (const MovementData& m : data->movements) names.push_back(m.name);
    return names;
}

void ArmatureAnimation::advance(float dt) {
    if (!movement_ || paused_) return;
    if (complete_) return;
    const ArmatureData* data = owner_->getArmatureData();
    double step = static_cast<double>(dt) * static_cast<double>(data->frameRate) * speedScale_;
    if (held_) step = 0.0;
    if (step > 0.0) frame_ += step;
    double duration = movement_->duration;
    if (held_) {
        // Posed at its first frame, no loop events.
    } else if (loop_) {
        // One long step may wrap more than once: with a duration of 24, frame 50 becomes 26 and
        // then 2, queuing two events. The max is there for the slack: 23.99995 already counts as
        // the end, and subtracting 24 would leave a small negative frame.
        while (frame_ >= duration - kFrameSlack) {
            frame_ = std::max(0.0, frame_ - duration);
            pending_.push_back({MovementEventType::LoopComplete, movementID_});
        }
    } else if (frame_ >= duration - kFrameSlack) {
        frame_ = duration;
        complete_ = true;
        pending_.push_back({MovementEventType::Complete, movementID_});
    }
    applyPose();
}

void ArmatureAnimation::applyPose() {
    const ArmatureData* data = owner_->getArmatureData();
    const std::vector<Bone*>& bones = owner_->getBones();
    float frame = static_cast<float>(frame_);
    for (std::size_t i = 0; i < bones.size() && i < tracks_.size(); ++i) {
        Bone* bone = bones[i];
        const TrackData* track = tracks_[i];
        if (!track) {
            // Without a track the bone goes back to rest, so nothing of the previous movement's
            // pose lingers; its display stays as it was.
            bone->setPose(data->bones[i].rest);
            continue;
        }
        TrackSample sample = sampleTrack(*track, frame);
        bone->setPose(sample.pose);
        // A display key is honoured once, when playback reaches it, so code may still
        // switch the display in between (and a forced switch is never overridden).
        if (sample.displayKey != appliedDisplayKey_[i]) {
            appliedDisplayKey_[i] = sample.displayKey;
            if (sample.displayKey >= 0) bone->applyMovementDisplay(sample.display);
        }
    }
}

void ArmatureAnimation::deliverEvents() {
    if (pending_.empty()) return;
    std::vector<PendingEvent> events;
    // Swapping empties the member first, so a handler that calls play adds its Start event to the
    // next delivery instead of growing the list being walked.
    events.swap(pending_);
    bool wasRunning = owner_->isRunning();
    for (const PendingEvent& event : events) {
        // Copied because a handler may replace or clear the callback while it runs.
        MovementEventCallback callback = callback_;
        if (!callback) continue;
        callback(owner_, event.type, event.movementID);
        // A handler that took the armature off the stage ends its story for this frame.
        if (wasRunning && !owner_->isRunning()) break;
    }
}

}  // namespace eng
