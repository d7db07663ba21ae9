#pragma once
// The armature description as read from the animation file: plain values, no nodes.
// Several live Armature instances share one ArmatureData through the data manager.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/armature/TweenEasing.h"

namespace eng {

// A bone's local values relative to its parent bone (or the armature origin).
// Rotation is in degrees clockwise, opacity 0..255 (kept as float so tweens stay smooth).
struct BonePose {
    float x = 0.f;
    float y = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float rotation = 0.f;
    float opacity = 255.f;
};

struct DisplayData {
    enum class Type : uint8_t {
        Empty,     // a slot kept only so later indices stay where the artist put them
        Frame,     // a sprite frame by name
        Armature,  // a child armature by name
    };
    Type type = Type::Empty;
    std::string name;
};

struct BoneData {
    std::string name;
    std::string parent;  // empty for a root bone
    int parentIndex = -1;
    int z = 0;
    BonePose rest;
    int displayIndex = 0;  // -1 hides the bone
    std::vector<DisplayData> displays;
};

// Every value of a key is resolved at load time (left-out attributes already carry the
// previous key's value), so sampling never has to look back. The display index is the
// exception: it only switches at keys that name it.
struct KeyFrame {
    int frame = 0;
    BonePose pose;
    bool hasDisplay = false;
    int display = 0;
    TweenEasing ease = TweenEasing::Linear;
};

struct TrackData {
    std::string bone;
    int boneIndex = -1;
    std::vector<KeyFrame> keys;  // sorted by frame, never empty
};

struct MovementData {
    std::string name;
    int duration = 0;  // in frames at the armature's frame rate
    bool loop = false;
    std::vector<TrackData> tracks;

    const TrackData* trackForBone(int boneIndex) const;
};

struct ArmatureData {
    std::string name;
    float frameRate = 60.f;
    std::vector<BoneData> bones;  // tree order: a parent always comes before its children
    std::vector<MovementData> movements;

    int boneIndex(const std::string& boneName) const;
    const MovementData* movement(const std::string& movementName) const;
};

}  // namespace eng
