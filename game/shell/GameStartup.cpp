#include "game/shell/GameStartup.h"

void registerSharedArmatureData() {
    // The armature store arrives with the rendering work; nothing to register yet.
}

void startAnalytics() {
    // Analytics arrives with its own subsystem; nothing to start yet.
}
