/*
 * Finds tracks, bones and movements by walking their lists; the first match wins, and returned
 * pointers hold only while the list they point into is left unchanged.
 */
#include "engine/armature/ArmatureData.h"

namespace eng {

const TrackData* MovementData::trackForBone(int boneIndex) const {
    for (const TrackData& track : tracks)
        if (track.boneIndex == boneIndex) return &track;
    return nullptr;
}

int ArmatureData::boneIndex(const std::string& boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

const MovementData* ArmatureData::movement(const std::string& movementName) const {
    for (const MovementData& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

}  // namespace eng
