// One game process per data folder: a second one is refused with a reason that names the
// holder, can wait for the first to go, and the kernel lets go of a folder whatever way the
// holder ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "engine/io/DataFolderLock.h"
#include "tests/store/TempDataFolder.h"

namespace {

using eng::DataFolderLock;

// A child process that claims the folder, says so through a pipe, then waits to be told to
// let go (by closing the other pipe) or to be killed.
class Holder {
public:
    explicit Holder(const std::string& folder) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            std::string problem;
            const bool claimed = DataFolderLock::claim(folder, 0, problem) == DataFolderLock::Result::Claimed;
            char said = claimed ? 'y' : 'n';
            if (write(up[1], &said, 1) != 1) _exit(1);
            char ignored;
            while (read(down[0], &ignored, 1) > 0) {
            }
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        release_ = down[1];
        char said = 0;
        claimed_ = read(up[0], &said, 1) == 1 && said == 'y';
        close(up[0]);
    }
    ~Holder() {
        letGo();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool claimed() const { return claimed_; }
    pid_t pid() const { return pid_; }
    void letGo() {
        if (release_ >= 0) close(release_);
        release_ = -1;
    }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool claimed_ = false;
};

class DataFolderLockTest : public ::testing::Test {
protected:
    void TearDown() override { DataFolderLock::release(); }
    DataFolderLock::Result claim(double wait = 0) { return DataFolderLock::claim(folder.path, wait, problem); }
    TempDataFolder folder;
    std::string problem;
};

TEST_F(DataFolderLockTest, ASecondProcessIsRefusedAndToldWhoHoldsTheFolder) {
    Holder first(folder.path);
    ASSERT_TRUE(first.claimed());
    EXPECT_EQ(claim(), DataFolderLock::Result::HeldElsewhere);
    EXPECT_NE(problem.find(folder.path), std::string::npos) << problem;
    EXPECT_NE(problem.find("process " + std::to_string(first.pid())), std::string::npos) << problem;
    EXPECT_EQ(DataFolderLock::heldFolder(), "");
}

TEST_F(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
    Holder first(folder.path);
    ASSERT_TRUE(first.claimed());
    first.kill();
    EXPECT_EQ(claim(), DataFolderLock::Result::Claimed);
    EXPECT_EQ(DataFolderLock::heldFolder(), folder.path);
}

TEST_F(DataFolderLockTest, AWaitingClaimGetsTheFolderWhenTheHolderGoes) {
    Holder first(folder.path);
    ASSERT_TRUE(first.claimed());
    std::thread later([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.letGo();
    });
    EXPECT_EQ(claim(10), DataFolderLock::Result::Claimed);
    later.join();
}

TEST_F(DataFolderLockTest, TheHolderMayClaimAgainAndAChildShareTheClaim) {
    ASSERT_EQ(claim(), DataFolderLock::Result::Claimed);
    EXPECT_EQ(claim(), DataFolderLock::Result::Claimed) << "claiming the folder held is a no-op";
    // The runner's game process and the bot's launches are forked: they share the claim.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childProblem;
        _exit(DataFolderLock::claim(folder.path, 0, childProblem) == DataFolderLock::Result::Claimed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DataFolderLockTest, AFolderWhereNoLockCanBeMadeIsPlayedWithoutTheGuard) {
    // A regular file where the folder should be: nothing can be made inside it.
    const std::string notAFolder = folder.file("plain-file");
    { std::ofstream(notAFolder) << "x"; }
    LogLines log;
    EXPECT_EQ(DataFolderLock::claim(notAFolder, 0, problem), DataFolderLock::Result::Unavailable);
    EXPECT_EQ(log.count("without the one-game-per-folder guard"), 1);
}

}  // namespace
