#include "game/shell/GameStartup.h"

#include "engine/armature/ArmatureDataManager.h"

void registerSharedArmatureData() {
    // Every screen builds its armatures from this one registration.
    eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml");
}

void startAnalytics() {
    // Analytics arrives with its own subsystem; nothing to start yet.
}
