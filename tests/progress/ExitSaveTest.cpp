// A normal process end must run the exit save: board, level, score and level-start score
// reach the disk with nothing else calling a save, from the game session still running at
// exit. Only a real exit shows how the exit handlers are ordered, so the test starts
// this test program again as a child that boots, plays and simply returns from main.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/app/Session.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "tests/store/TempDataFolder.h"

namespace {

const char kChildFolderVariable[] = "GR_EXIT_SAVE_FOLDER";

// The child's half, run instead of the tests when the test below started this process: it
// boots, plays, and leaves through exit() as a returning main would.
class ExitSaveChild : public ::testing::Environment {
public:
    void SetUp() override {
        const char* folder = std::getenv(kChildFolderVariable);
        if (folder == nullptr) return;
        // A game session still running when the process leaves, as a host's that exits
        // without shutting the game down.
        new eng::Session;
        eng::FileUtils::instance().setWritablePath(folder);
        ViveRazeManager* p = getViveRazeManager();
        ClassicSave game;
        game.level = 5;
        game.score = 8777;
        game.board[3][7] = 2;
        game.board[9][0] = 5;
        game.levelStartScore = 8560;
        game.inProgress = true;
        p->saveClassicGame(game);
        // Nothing may be on disk yet: only the exit save can put it there.
        std::exit(eng::FileUtils::fileExists(std::string(folder) + "/UserDefault.xml") ? 3 : 0);
    }
};

[[maybe_unused]] ::testing::Environment* const kChild = ::testing::AddGlobalTestEnvironment(new ExitSaveChild);

TEST(ExitSave, NormalExitWritesBoardLevelAndScores) {
    TempDataFolder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(kChildFolderVariable, folder.path.c_str(), 1);
        execl("/proc/self/exe", "exit-save-child", nullptr);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child died from signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    eng::PreferenceFile::purge();
    UserDefaultEncrypt& store = *UserDefaultEncrypt::sharedUserDefault();
    EXPECT_EQ(store.getIntegerForKey("curlevel"), 5);
    EXPECT_EQ(store.getIntegerForKey("curScore"), 8777);
    EXPECT_EQ(store.getIntegerForKey("3_7"), 2);
    EXPECT_EQ(store.getIntegerForKey("9_0"), 5);
    EXPECT_EQ(store.getIntegerForKey("LevelStartScore"), 8560);
    EXPECT_TRUE(store.getBoolForKey("continue"));
    EXPECT_EQ(store.getIntegerForKey("numBombs"), 20) << "the first launch's seeding went out too";
    for (const auto& entry : eng::PreferenceFile::instance().entries()) EXPECT_EQ(entry.first.size(), 32u);
    UserDefaultEncrypt::purgeSharedUserDefault();
    eng::PreferenceFile::purge();
}

}  // namespace
