#pragma once
// Holds every armature description the game has loaded; Armature::create looks names up
// here. Loaded once at start-up and shared by all screens.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();

    // Loads the sprite frames of `plistFile` (whose metadata names `imageFile`) into the
    // sprite-frame cache and the armatures of `xmlFile`, all resource names. False, with a
    // log line, when the XML is missing or unreadable; the frames are loaded regardless.
    bool addArmatureFileInfo(const std::string& imageFile, const std::string& plistFile,
                             const std::string& xmlFile);
    // Same reader for text already in memory (tests, tools).
    bool addArmatureXml(const std::string& xmlText, const std::string& sourceName);
    // An armature of the same name replaces the earlier one; live armatures keep theirs.
    void addArmatureData(ArmatureData data);

    // Shared so that an armature built before a reload keeps a valid description.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::vector<std::string> armatureNames() const;
    void removeAll();

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
};

}  // namespace eng
