// The classic saved game is read as one unit: a unit whose parts cannot belong together (a
// hand edit, a damaged entry) is refused whole and a new game takes its place, instead of
// pieces of it being clamped into a level 1 showing a score far past its target.
#include "tests/progress/ProgressFixture.h"

#include <string>

#include "game/progress/BoardSnapshot.h"

namespace {

class ClassicSaveUnit : public ProgressFixture {
protected:
    // A level 3 in progress at 4321 from a start of 4000, as a real game saves it.
    void storeWholeGame() {
        store().setBoolForKey("isFirstTime", true);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) store().setIntegerForKey(snapshotKey(r, c), 1 + (r + c) % 5);
        store().setIntegerForKey("curlevel", 3);
        store().setIntegerForKey("curScore", 4321);
        store().setIntegerForKey("LevelStartScore", 4000);
        store().setBoolForKey("continue", true);
    }
};

TEST_F(ClassicSaveUnit, AUnitThatDoesNotHoldTogetherIsANewGameWithOneLine) {
    const struct {
        const char* key;
        const char* stored;
        const char* why;  // in the line
    } cases[] = {
        {"curScore", "3999", "curScore 3999 below LevelStartScore 4000"},
        {"curlevel", "-7", "curlevel -7"},
        {"curScore", "-1", "curScore -1"},
        {"LevelStartScore", "-4000", "LevelStartScore -4000"},
        {"4_4", "9", "cell 4_4 holds 9"},
        {"0_9", "-1", "cell 0_9 holds -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        shutDown();
        storeWholeGame();
        store().setStringForKey(c.key, c.stored);
        LogLines log;
        ViveRazeManager* p = getViveRazeManager();
        p->LoadDataFromLocal();
        EXPECT_EQ(log.count("the saved classic game does not hold together (" + std::string(c.why)), 1);
        EXPECT_EQ(log.count("does not hold together"), 1) << "one line, also when loaded twice";
        EXPECT_EQ(p->getLevel(), 1);
        EXPECT_EQ(p->getScore(), 0);
        EXPECT_EQ(p->getSavedGame(), ClassicSave{});
        EXPECT_EQ(p->getBlockIndex(4, 4), 0);
        // The store says so at once: the next launch reads the new game silently.
        EXPECT_FALSE(store().getBoolForKey("continue", true));
        LogLines next;
        EXPECT_EQ(reboot()->getSavedGame(), ClassicSave{});
        EXPECT_EQ(next.count("does not hold together"), 0);
    }
}

TEST_F(ClassicSaveUnit, AWholeUnitIsReadAsItIs) {
    storeWholeGame();
    store().setIntegerForKey("LevelStartScore", 4321);  // a level just begun: score == start
    LogLines log;
    ViveRazeManager* p = getViveRazeManager();
    EXPECT_EQ(p->getLevel(), 3);
    EXPECT_EQ(p->getScore(), 4321);
    EXPECT_EQ(p->getBlockIndex(9, 9), 1 + 18 % 5);
    EXPECT_TRUE(p->getSavedGame().inProgress);
    EXPECT_EQ(log.count("does not hold together"), 0);
}

}  // namespace
