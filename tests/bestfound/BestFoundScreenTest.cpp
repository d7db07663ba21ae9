// The line on the classic screen: a level's end shows the best found for its board, in both
// languages, in the runner's dump too; a screen that leaves mid-search stops its worker.
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/BoardSnapshot.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/Settings.h"
#include "game/shell/StateDump.h"
#include "tests/support/InProcessGame.h"

namespace {

class BestFoundScreen : public InProcessGame {
protected:
    BestFoundScreen() : InProcessGame("bestfound-test", 10.f) {}

    // One pair at the bottom left and three lone pieces: one tap ends the level with three
    // left. From 990 at level `level`.
    void startLevel(int level, const std::string& language, const char* nodes, bool wait,
                    const std::vector<std::string>& topRowFirst = {"0000000000", "0000000000", "0000000000",
                                                                   "0000000000", "0000000000", "0000000000",
                                                                   "0000000000", "0300000000", "0200000000",
                                                                   "1140000000"}) {
        storeBoardSnapshot(topRowFirst);
        UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
        store->setIntegerForKey("curlevel", level);
        store->setIntegerForKey("curScore", 990);
        store->setIntegerForKey("LevelStartScore", 0);
        flushStore();
        ViveRazeManager::destroyViveRazeManager();
        launch(language);
        Settings::instance().set("best_found_nodes", nodes);
        Settings::instance().set("best_found_wait", wait ? "true" : "false");
        RunnerHooks::startClassic();
        ASSERT_TRUE(waitFor([this] { return screen() && screen()->getBoard(); }));
    }
    GameSceneLayer* screen() const { return dynamic_cast<GameSceneLayer*>(currentScreen()); }
    void tapCell(int row, int col) {
        eng::Vec2 centre;
        std::string problem;
        ASSERT_TRUE(RunnerHooks::boardCellCentre(row, col, centre, problem)) << problem;
        tap(centre);
    }
};

TEST_F(BestFoundScreen, ALevelsEndShowsTheBestFoundInEachLanguageAndTheDumpHasIt) {
    struct Case {
        const char* language;
        int level;
        const char* line;
        bool popup;
    } cases[] = {
        {"en", 1, "Best found on this board: 2,830 — you scored 2,830", false},
        {"zh", 3, "本盘找到的最佳：2,830 — 你的得分 2,830", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        startLevel(c.level, c.language, "20000", true);
        // Played, the line is nowhere: no hint during the level.
        ASSERT_TRUE(waitFor([this] { return screenTakesTouches(screen()); }));
        EXPECT_FALSE(StateDump::instance().build(false)["labels"].isMember("best_found"));
        tapCell(0, 0);
        // 990 before, 20 for the pair, 1820 for three left: the best there is.
        ASSERT_TRUE(waitFor([] { return StateDump::instance().build(false)["labels"].isMember("best_found"); }));
        Json::Value dump = StateDump::instance().build(false);
        EXPECT_EQ(dump["labels"]["best_found"].asString(), c.line);
        EXPECT_EQ(dump["solver"]["best"].asInt(), 2830);
        EXPECT_EQ(dump["solver"]["levelScore"].asInt(), 2830);
        EXPECT_TRUE(dump["solver"]["levelEnded"].asBool());
        EXPECT_TRUE(dump["solver"]["shown"].asBool());
        // Fitted: the whole line on screen, clear of the edges.
        const eng::Label* line = screen()->bestFoundLine().label();
        ASSERT_NE(line, nullptr);
        const eng::Rect box = line->getParent()->nodeToWorldTransform().applyToRect(line->boundingBox());
        const eng::Rect visible = eng::Director::instance().getVisibleRect();
        EXPECT_GE(box.minX(), visible.minX());
        EXPECT_LE(box.maxX(), visible.maxX());
        EXPECT_GT(box.size.width, 100.f);
        if (c.popup) {
            // Lost (level 3 asks 4500): the line goes into the continue offer's panel.
            ASSERT_TRUE(waitFor([this] { return !openPopups(screen()).empty(); }, 8.f));
            wait(3.f);
            dump = StateDump::instance().build(false);
            EXPECT_EQ(dump["labels"]["best_found"].asString(), c.line);
            EXPECT_TRUE(dump["solver"]["shown"].asBool());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BestFoundScreen, AScreenThatLeavesMidSearchStopsItsWorker) {
    // A full board, stripes of two: a search of many beams.
    startLevel(1, "en", "1000000000", false,
               {"1122334455", "1122334455", "2233445511", "2233445511", "3344551122", "3344551122", "4455112233",
                "4455112233", "5511223344", "5511223344"});
    eng::RefPtr<GameSceneLayer> kept(screen());
    frames(10);
    const bool foundBefore = !kept->bestFoundLine().dump(0)["best"].isNull();
    eng::Director::instance().replaceScene(eng::Scene::create());
    frames(2);
    const long stoppedAt = kept->bestFoundLine().dump(0)["nodes"].asInt64();
    frames(30);
    EXPECT_EQ(kept->bestFoundLine().dump(0)["nodes"].asInt64(), stoppedAt) << "the worker is gone";
    if (!foundBefore) {
        EXPECT_TRUE(kept->bestFoundLine().dump(0)["best"].isNull()) << "nothing handed over";
    }
}

}  // namespace
