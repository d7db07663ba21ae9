#pragma once
#include <functional>
#include <string>

namespace eng {

class Armature;

enum class MovementEventType {
    Start,         // a movement began (play was called)
    Complete,      // a one-shot movement reached its last frame and now holds it
    LoopComplete,  // a looping movement wrapped around
};

using MovementEventCallback =
    std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;

const char* movementEventName(MovementEventType type);

}  // namespace eng
