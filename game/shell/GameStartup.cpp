#include "game/shell/GameStartup.h"

#include "engine/armature/ArmatureDataManager.h"
#include "game/analytics/lmAnalysis.h"
#include "game/classic/ClassicRegistration.h"
#include "game/menus/MenuRegistration.h"
#include "game/modes/ModeRegistration.h"
#include "game/screens/GameScreen.h"
#include "game/screens/LayoutDump.h"
#include "game/shell/StateDump.h"

void registerSharedArmatureData() {
    // Every screen builds its armatures from this one registration.
    eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml");
    registerClassicScreen();  // the classic screen's hooks, before the first scene can need them
    registerModeScreens();    // the step and time screens behind the menu's two mode buttons
    registerMenus();          // the main menu is the first scene; the shop and menu factories
    StateDump::instance().addSection("hover", GameScreen::hoverSection);
    registerLayoutDump();
}

void startAnalytics() {
    lmAnalysis* analytics = lmAnalysis::sharedlmAnalysis();
    lmAnalysis::lmConfig();
    analytics->setLmIsdebug("false");
    analytics->setLmLogFlag(false);
    analytics->gameLanched();
}
