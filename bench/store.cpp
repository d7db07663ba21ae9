// Cost of saving progress. SaveDataToLocal runs when a game screen leaves and from the pause
// popups, so its CPU part must stay well under a frame; the disk sync is measured on its own
// because it depends on the device, not on our code.
//
//   SaveDataToLocal/tmpfs   the whole save on a RAM-backed folder, where fsync costs nothing
//   SaveSettersOnly         the 104 encrypted writes without the file write
//   FrameCommitHandOff      the end-of-frame hand-over of a dirty store to the writer
//   FlushOnTheMainThread    what a flush costs its caller (a new best, an analytics record):
//                           the hand-over only, the disk is the writer's
//   FlushToDisk             one atomic write (temp file, fsync, rename) on disk, waited for
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"

namespace {

class BenchFolder {
public:
    explicit BenchFolder(const std::string& parent) {
        std::string pattern = parent + "/gr-bench-store-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchFolder() {
        if (path.empty()) return;
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
            }
            closedir(dir);
        }
        ::rmdir(path.c_str());
    }
    std::string path;
};

void boot(const std::string& folder) {
    eng::setLogToStderr(false);
    ViveRazeManager::destroyViveRazeManager();
    UserDefaultEncrypt::purgeSharedUserDefault();
    eng::PreferenceFile::purge();
    eng::FileUtils::instance().setWritablePath(folder);
    ViveRazeManager* p = getViveRazeManager();
    // A mid-game board: every cell coloured, a few levels in.
    ClassicSave game;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) game.board[r][c] = 1 + (r * 7 + c * 3) % 5;
    game.level = 7;
    game.score = 23456;
    game.inProgress = true;
    p->saveClassicGame(game);
    p->resumeSavedGame();
    p->setHistoryScore(40000);
}

void shutDown() {
    ViveRazeManager::destroyViveRazeManager();
    UserDefaultEncrypt::purgeSharedUserDefault();
    eng::PreferenceFile::purge();
}

void BM_SaveDataToLocal_tmpfs(benchmark::State& state) {
    BenchFolder folder("/dev/shm");
    if (folder.path.empty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    boot(folder.path);
    ViveRazeManager* p = getViveRazeManager();
    int score = 0;
    for (auto _ : state) {
        ClassicSave game = p->getSavedGame();
        game.score = ++score;  // a real save always has something new
        p->saveClassicGame(game);
        p->SaveDataToLocal();
    }
    shutDown();
}
BENCHMARK(BM_SaveDataToLocal_tmpfs)->Unit(benchmark::kMicrosecond);

void BM_SaveSettersOnly(benchmark::State& state) {
    BenchFolder folder("/dev/shm");
    boot(folder.path.empty() ? "/tmp" : folder.path);
    ViveRazeManager* p = getViveRazeManager();
    UserDefaultEncrypt& store = *UserDefaultEncrypt::sharedUserDefault();
    char key[8];
    int score = 0;
    for (auto _ : state) {
        ++score;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                std::snprintf(key, sizeof key, "%d_%d", r, c);
                store.setIntegerForKey(key, p->getBlockIndex(r, c));
            }
        store.setIntegerForKey("curlevel", p->getLevel());
        store.setIntegerForKey("curScore", score);
        store.setIntegerForKey("LevelStartScore", p->getLevelStartScore());
        store.setIntegerForKey("historyTotalScore", p->getHistoryScore());
    }
    shutDown();
}
BENCHMARK(BM_SaveSettersOnly)->Unit(benchmark::kMicrosecond);

void BM_FrameCommitHandOff(benchmark::State& state) {
    BenchFolder folder("/dev/shm");
    boot(folder.path.empty() ? "/tmp" : folder.path);
    UserDefaultEncrypt& store = *UserDefaultEncrypt::sharedUserDefault();
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("curScore", ++n);
        eng::PreferenceFile::instance().commitFrame();
    }
    eng::PreferenceFile::instance().waitForWriter();
    shutDown();
}
BENCHMARK(BM_FrameCommitHandOff)->Unit(benchmark::kMicrosecond);

// Flushes on a disk folder (where the benchmark runs, not tmpfs); `waitEachTime` waits
// for every write to land, as an exit does, instead of only handing it over, as play does.
void flushOnDisk(benchmark::State& state, bool waitEachTime) {
    BenchFolder folder(".");
    if (folder.path.empty()) {
        state.SkipWithError("cannot create a folder here");
        return;
    }
    boot(folder.path);
    UserDefaultEncrypt& store = *UserDefaultEncrypt::sharedUserDefault();
    getViveRazeManager()->SaveDataToLocal();
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("curScore", ++n);
        store.flush();
        if (waitEachTime) eng::PreferenceFile::instance().waitForWriter();
    }
    eng::PreferenceFile::instance().waitForWriter();
    shutDown();
}

void BM_FlushToDisk(benchmark::State& state) { flushOnDisk(state, true); }
BENCHMARK(BM_FlushToDisk)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_FlushOnTheMainThread(benchmark::State& state) { flushOnDisk(state, false); }
BENCHMARK(BM_FlushOnTheMainThread)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
