/*
 * Keeps armature descriptions in a map by name and fills it from files or from text in memory.
 * addArmatureFileInfo loads the atlas first, then reads the XML and hands it to addArmatureXml,
 * which parses into a local list and stores each result through addArmatureData. Lookups give out
 * shared pointers, so replacing or removing an entry leaves the old description alive while a
 * holder remains.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/app/Session.h"
#include "engine/armature/ArmatureXmlParser.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

ArmatureDataManager& ArmatureDataManager::instance() { return Session::current().armatures(); }

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imageFile, const std::string& plistFile,
                                              const std::string& xmlFile) {
    // The atlas names its own picture; imageFile is what the art tool wrote beside it and
    // only appears in the log when the atlas cannot be found.
    if (!plistFile.empty()) {
        if (FileUtils::instance().resourceExists(plistFile))
            SpriteFrameCache::instance().addSpriteFramesWithFile(plistFile);
        else
            logLine("armature atlas %s (%s) not found; its bones will show nothing", plistFile.c_str(),
                    imageFile.c_str());
    }
    std::optional<std::string> text = FileUtils::instance().readResource(xmlFile);
    if (!text) {
        logLine("armature file %s not found; no armatures loaded from it", xmlFile.c_str());
        return false;
    }
    return addArmatureXml(*text, xmlFile);
}

bool ArmatureDataManager::addArmatureXml(const std::string& xmlText, const std::string& sourceName) {
    std::vector<ArmatureData> read;
    if (!parseArmatureXml(xmlText, sourceName, read)) return false;
    // Within one file a later armature replaces an earlier one of the same name. An empty list
    // still returns true, since only the parser's verdict counts.
    for (ArmatureData& data : read) addArmatureData(std::move(data));
    return true;
}

void ArmatureDataManager::addArmatureData(ArmatureData data) {
    // The name is copied first because the move below may leave data.name empty.
    std::string name = data.name;
    armatures_[name] = std::make_shared<const ArmatureData>(std::move(data));
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

std::vector<std::string> ArmatureDataManager::armatureNames() const {
    std::vector<std::string> names;
    for (const auto& entry : armatures_) names.push_back(entry.first);
    return names;
}

void ArmatureDataManager::removeAll() { armatures_.clear(); }

}  // namespace eng
