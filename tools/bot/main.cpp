// gumdroprush-bot: plays a mode headless and checks the board's rules every frame.
// Exit status: 0 every rule held, 1 a rule broke (the summary says where), 2 a usage error,
// 3 stopped by SIGINT or SIGTERM before the run was done (no rule broke until then).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/cli/CommandLine.h"
#include "game/shell/HostSetup.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/ClassicBot.h"
#include "tools/bot/ModeBot.h"
#include "tools/bot/Relaunches.h"

namespace {

std::string& privateFolder() {
    static std::string folder;
    return folder;
}

pid_t& folderOwner() {
    static pid_t owner = 0;
    return owner;
}

// Registered before the game exists, so it runs after the game's own exit handlers (the
// progress manager saves on its way out) have written into the folder. Only the bot's own
// process removes it: a launch of a run with relaunches that quits must leave it be.
void removePrivateFolder() {
    if (privateFolder().empty() || getpid() != folderOwner()) return;
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder(), ignored);
}

// The game syncs its preference file whenever a frame changed it, which is several times a
// second of game time; on a disk that sync, not the game, would set the soak's pace. So the
// private folder goes to memory (/dev/shm) unless TMPDIR names a place.
bool makePrivateFolder(std::string& out) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string roots[] = {tmp && *tmp ? tmp : "/dev/shm", "/tmp"};
    for (const std::string& root : roots) {
        std::string pattern = root + "/gumdroprush-bot-XXXXXX";
        if (mkdtemp(pattern.data())) {
            out = pattern;
            return true;
        }
    }
    return false;
}

// Ctrl-C or a CI timeout's SIGTERM still gets the summary so far, and the private folder
// is still removed on the way out.
void stopOnSignal(int) { BotBase::requestStop(); }

}  // namespace

int main(int argc, char** argv) {
    const int answered = cli::answer(cli::asked(argc, argv), "gumdroprush-bot", botUsage());
    if (answered >= 0) return answered;
    BotOptions options;
    const std::string problem = parseBotOptions(argc, argv, options);
    if (!problem.empty()) return cli::usageError("gumdroprush-bot", problem, botUsage());

    // Without the built art every screen is empty and the bot would only report a stall.
    const std::string resources = options.resources.empty() ? defaultResourceDir() : options.resources;
    if (!std::filesystem::exists(std::filesystem::path(resources) / "Scenes.xml")) {
        std::fprintf(stderr, "gumdroprush-bot: no built resources in %s (build the resources target first)\n",
                     resources.c_str());
        return 2;
    }

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        if (!makePrivateFolder(dataDir)) {
            std::perror("gumdroprush-bot: cannot make a private data folder");
            return 2;
        }
        privateFolder() = dataDir;
        folderOwner() = getpid();
        std::atexit(removePrivateFolder);
    } else {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        if (error) {
            std::fprintf(stderr, "gumdroprush-bot: cannot use %s: %s\n", dataDir.c_str(), error.message().c_str());
            return 2;
        }
    }

    HostConfig folder;
    folder.dataDir = dataDir;
    std::string busy;
    if (!claimDataFolder(folder, busy)) {
        std::fprintf(stderr, "gumdroprush-bot: %s\n", busy.c_str());
        return 2;
    }

    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    const BotSummary summary = options.killEvery > 0              ? runWithRelaunches(options, dataDir)
                               : options.mode == BotMode::Classic ? ClassicBot(options, dataDir).run()
                                                                  : ModeBot(options, dataDir).run();
    std::printf("%s\n", summary.line().c_str());
    std::fflush(stdout);
    if (summary.broken) return 1;
    return summary.interrupted ? 3 : 0;
}
