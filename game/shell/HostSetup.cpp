/*
 * Readies the engine from a HostConfig and claims the data folder. prepareHost sets the file
 * roots, clock, language, settings and frame size, then ties the preference commit and the save
 * notice to the end of the frame. It does not call claimDataFolder, so a host that wants the lock
 * must ask for it itself.
 */
#include "game/shell/HostSetup.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "game/shell/Motion.h"
#include "game/shell/SaveNotice.h"
#include "game/shell/Settings.h"

#ifndef GR_RESOURCE_DIR
#define GR_RESOURCE_DIR "resources"
#endif

std::string defaultResourceDir() { return GR_RESOURCE_DIR; }

void prepareHost(const HostConfig& config) {
    auto& files = eng::FileUtils::instance();
    files.setWritablePath(config.dataDir);
    files.setResourceRoot(config.resourceDir.empty() ? defaultResourceDir() : config.resourceDir);

    // Zero is a valid virtual start time; a negative epoch picks the wall clock.
    if (config.clockEpoch >= 0) eng::Clock::instance().useVirtual(config.clockEpoch);
    else eng::Clock::instance().useWall();

    eng::Application::setCurrentLanguage(config.language);
    Settings::instance().load(config.settingsFile);
    // Has to follow the load above: either the config or the settings key is enough to turn motion
    // down.
    setReducedMotion(config.reducedMotion || Settings::instance().getString("reduced_motion") == "true");

    auto& director = eng::Director::instance();
    director.setFrameSize(static_cast<float>(config.frameWidth), static_cast<float>(config.frameHeight));
    // Whatever a frame wrote to the preference file reaches the disk when the frame ends; a
    // write that failed is told to the player on screen.
    SaveNotice::install();
    director.addFrameEndHook([] {
        // The commit goes first, so a strip shown for a write that failed in it is already counted
        // by frameEnded.
        eng::PreferenceFile::instance().commitFrame();
        SaveNotice::frameEnded();
    });
}

bool claimDataFolder(const HostConfig& config, std::string& problem) {
    const std::string folder = config.dataDir.empty() ? "." : config.dataDir;
    return eng::DataFolderLock::claim(folder, config.lockWaitSeconds, problem) !=
           eng::DataFolderLock::Result::HeldElsewhere;
}
