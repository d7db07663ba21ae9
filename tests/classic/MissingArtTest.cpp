// A build whose art lacks the screen's armatures must still run: the screen logs, the level
// starts without its intro, the board plays, and every popup keeps a way out.
#include <algorithm>

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/board/Tessel.h"
#include "game/classic/GameSceneLayer.h"
#include "game/classic/Gameoverlayer.h"
#include "game/classic/Pauselayer.h"
#include "game/classic/Shadelayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/Navigator.h"
#include "game/shell/RunnerHooks.h"
#include "tests/classic/ClassicSession.h"

class MissingArt : public ClassicSession {
protected:
    void SetUp() override {
        ClassicSession::SetUp();
        saveBoard(boards::kRich);
        boot();
        listener_ = eng::addLogListener([this](const std::string& line) { log.push_back(line); });
        eng::ArmatureDataManager::instance().removeAll();
        RunnerHooks::startClassic();
        frames(1);
    }
    void TearDown() override {
        eng::removeLogListener(listener_);
        ClassicSession::TearDown();
    }
    bool logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    bool menuShown() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<MenuStandIn*>(scene->getChildren().back()) != nullptr;
    }
    std::vector<std::string> log;
    int listener_ = 0;
};

TEST_F(MissingArt, TheBoardStillPlaysWithoutBarsButtonsOrMascots) {
    GameSceneLayer* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTopBar(), nullptr);
    EXPECT_TRUE(s->getArmatures().empty());
    EXPECT_TRUE(logged("scene_block_up"));
    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_EQ(label("stage"), "1");
    tapCell(0, 0);
    EXPECT_FALSE(board()->getSelectStars().empty());
    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_GT(getViveRazeManager()->getScore(), 0);
}

TEST_F(MissingArt, AFreshLevelStartsWithoutWaitingForTheIntro) {
    getViveRazeManager()->saveClassicGame(ClassicSave());  // no level to resume
    RunnerHooks::startClassic();
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isFreshLevel());
    EXPECT_TRUE(screen()->isCompleted());
    EXPECT_TRUE(logged("without its intro"));
    ASSERT_TRUE(waitFor([&] { return board() != nullptr; }, 4.f));
}

TEST_F(MissingArt, PopupsWithoutTheirPanelsStillLeadOut) {
    ASSERT_TRUE(waitUntilPlayable());
    // Pause: swallows every touch, the back key leaves to the menu.
    screen()->pauseCallback();
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Pauselayer"});
    tapCell(0, 0);
    EXPECT_TRUE(board()->getSelectStars().empty());
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(menuShown());

    RunnerHooks::startClassic();
    frames(1);
    ASSERT_TRUE(waitUntilPlayable());
    // Picker: the back key closes it unpaid.
    screen()->displayPainting(5, 5, board()->getColorIndex(5, 5));
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Shadelayer"});
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(popupNames().empty());

    // Continue offer: the back key gives up.
    ASSERT_NE(navigator().continueOffer(screen()), nullptr);
    EXPECT_TRUE(back());
    frames(1);
    EXPECT_TRUE(menuShown());
}

// Without its panel the picker still shows its six buttons, in a row above the piece, and
// they work as on the panel: a bot or a player is never left with the back key alone.
TEST_F(MissingArt, TheColourPickerWithoutItsPanelStillOffersItsButtons) {
    ASSERT_TRUE(waitUntilPlayable());
    const StarColor colour = board()->getColorIndex(5, 5);
    screen()->displayPainting(5, 5, colour);
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Shadelayer"});
    EXPECT_TRUE(logged("no layer_paint armature"));
    for (const char* button : {"red", "yellow", "green", "blue", "purple", "back"})
        EXPECT_TRUE(canPress(button)) << button;

    press("back");
    frames(1);
    EXPECT_TRUE(popupNames().empty());

    const char* names[] = {"", "red", "yellow", "green", "blue", "purple"};
    const int other = colourCode(colour) % 5 + 1;
    screen()->displayPainting(5, 5, colour);
    press(names[other]);
    frames(1);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(colourCode(board()->getColorIndex(5, 5)), other);
}

// Without their panels the pause and continue popups still offer their buttons, under the
// panel's names, so a player (and the bot, which never uses the back key) can go on.
TEST_F(MissingArt, PausedAndLostLevelsWithoutTheirPanelsStillOfferTheirButtons) {
    ASSERT_TRUE(waitUntilPlayable());
    screen()->pauseCallback();
    ASSERT_EQ(popupNames(), std::vector<std::string>{"Pauselayer"});
    for (const char* button : {"btn_back", "btn_back_2", "btn_back_3"}) EXPECT_TRUE(canPress(button)) << button;
    press("btn_back");
    frames(1);
    EXPECT_TRUE(popupNames().empty()) << "back to the level";

    getViveRazeManager()->setNumBombs(5);
    ASSERT_NE(navigator().continueOffer(screen()), nullptr);
    ASSERT_TRUE(canPress("btn_back_1"));
    ASSERT_TRUE(canPress("btn_back"));
    press("btn_back_1");
    frames(1);
    EXPECT_EQ(getViveRazeManager()->getNumBombs(), 0) << "the continue is paid";
    EXPECT_NE(screen(), nullptr);
    EXPECT_TRUE(popupNames().empty());

    screen()->pauseCallback();
    press("btn_back_3");
    frames(1);
    EXPECT_TRUE(menuShown());
}
