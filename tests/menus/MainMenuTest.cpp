// The main menu as a player meets it: the first launch, later visits, the daily reset,
// the buttons and the sound switch.
#include <cstdlib>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "game/app/GameNavigator.h"
#include "game/classic/GameSceneLayer.h"
#include "game/menus/MainSceneLayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/shell/ScreenRoles.h"
#include "tests/menus/MenuSession.h"

namespace {
// The game's own navigator, with the step and time destinations left out of the build, or
// counted on their way to the real screens.
class ModeNavigator : public GameNavigator {
public:
    // While false, time() and step() run Navigator's own versions and leave the counters alone.
    // While true, they count the call and go on to GameNavigator's, so one object can play both
    // kinds of build within a single test.
    bool withModes = false;
    int timeGames = 0, stepGames = 0;
    bool time() override {
        // The qualified call skips GameNavigator's override, which is what stands in for a build
        // without this destination.
        if (!withModes) return Navigator::time();
        ++timeGames;
        return GameNavigator::time();
    }
    bool step() override {
        if (!withModes) return Navigator::step();
        ++stepGames;
        return GameNavigator::step();
    }
};

const std::string& movementOf(eng::Armature* armature) { return armature->getAnimation()->getCurrentMovementID(); }
}  // namespace

using MainMenu = MenuSession;

TEST_F(MainMenu, FirstLaunchIsQuietAndRemembersTheFirstMenu) {
    boot();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getTag(), 555);
    EXPECT_TRUE(popupNames().empty());
    // The default passed in is the opposite of the expected value, so a key that was never written
    // fails here just as a wrong value does.
    EXPECT_FALSE(store()->getBoolForKey("popuphelp", true));
    EXPECT_EQ(getViveRazeManager()->getLastTime(), kToday);
    // Every button exists and carries its bone's name.
    for (const char* bone : {"box_effect", "box_help", "btn_main_start_bg", "btn_main_start_bg2", "btn_main_start_bg3",
                             "btn_box_shop", "box_close", "btn_box_draw", "btn_box_gift"})
        EXPECT_TRUE(canPress(bone)) << bone;
    // The scene, three gift boxes, the help and close faces, and eight mascots.
    EXPECT_EQ(menu()->getArmatures().size(), 1u + 3u + 2u + 8u);
    EXPECT_EQ(hostCallCount("hideBannerAd"), 1);
    EXPECT_EQ(hostCallCount("loadAwardAd"), 1);
    // What a host decodes ahead for the first frame is what the menu shows.
    for (const std::string& picture : MainSceneLayer::picturesOnOpening())
        EXPECT_NE(eng::TextureCache::instance().getTexture(picture), nullptr) << picture;
}

// Nothing is stored beforehand: the first boot itself leaves popuphelp false, and the second menu
// reads the same store.
TEST_F(MainMenu, SecondVisitOffersTheGiftByItself) {
    boot();
    ASSERT_TRUE(popupNames().empty());
    returnToMenu();
    EXPECT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
    ASSERT_NE(menu()->getNewGiftArmature(), nullptr);
    EXPECT_EQ(movementOf(menu()->getNewGiftArmature()), "click1");
}

TEST_F(MainMenu, TakenGiftHidesItsBoxUntilTheNextDay) {
    returningPlayer(20);
    storeBool("isNewGiftPopup", true);
    // The stored day equals today, so this boot has no change of day to act on and the taken flag
    // stands.
    storeInt("lasttimeinday", kToday);
    boot();
    EXPECT_TRUE(popupNames().empty());
    // Taken before this build: no box at all, and the button does nothing.
    EXPECT_EQ(menu()->getNewGiftArmature(), nullptr);
    press("btn_box_draw");
    frames(1);
    EXPECT_TRUE(popupNames().empty());

    // 86400 seconds is one whole day, so the day number goes from 739847 to 739848. The clock
    // moves before the menu is rebuilt because building the menu is what notices the new day; the
    // gift flag is then cleared, isFirstDraw becomes 1 and the new day is stored.
    eng::Clock::instance().advance(86400);
    returnToMenu();
    EXPECT_EQ(popupNames(), std::vector<std::string>{"NewGiftLayer"});
    EXPECT_FALSE(store()->getBoolForKey("isNewGiftPopup", true));
    EXPECT_EQ(store()->getIntegerForKey("isFirstDraw", 0), 1);
    EXPECT_EQ(getViveRazeManager()->getLastTime(), kToday + 1);
}

TEST_F(MainMenu, GiftBoxFadesWithinTwoAndAHalfSecondsOfAClaim) {
    returningPlayer(20);
    boot();
    // The box belongs to this menu, so the pointer is good only while that menu stays up; nothing
    // below may replace the scene before the last use of it.
    eng::Armature* box = menu()->getNewGiftArmature();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
    press("btn_back_1");
    frames(1);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"ScenePrompt"});  // the award card shows the 5
    // The limit is the promised 2.5 seconds plus a tenth for frame steps.
    EXPECT_TRUE(waitFor([box] { return box->getOpacity() == 0; }, 2.6f));
    // The card has to be gone before the next press. Otherwise an empty list afterwards would not
    // show that the gift button itself does nothing.
    ASSERT_TRUE(waitFor([this] { return popupNames().empty(); }));
    press("btn_box_draw");
    frames(1);
    EXPECT_TRUE(popupNames().empty());
}

TEST_F(MainMenu, SameDayRebuildKeepsTheDrawAndTheGiftAsTheyAre) {
    returningPlayer(20);
    storeInt("lasttimeinday", kToday);
    storeInt("isFirstDraw", 0);
    storeBool("isNewGiftPopup", true);
    boot();
    // The default of -1 differs from both 0 and the 1 that a new day writes, so a missing key and
    // an unwanted reset both fail.
    EXPECT_EQ(store()->getIntegerForKey("isFirstDraw", -1), 0);
    EXPECT_TRUE(store()->getBoolForKey("isNewGiftPopup", false));
}

// The field saved becomes the save's inProgress flag; level and score are what the manager must
// report after the start button. {true, 4, 3100} keeps the save, while {false, 1, 0} begins
// afresh.
struct StartCase {
    bool saved;
    int level, score;
};

class MainMenuStart : public MenuSession, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainMenuStart, KeepsASavedGameOrBeginsANewOne) {
    const StartCase c = GetParam();
    returningPlayer(20);
    storeBool("isNewGiftPopup", true);  // keep the gift out of the way
    storeInt("lasttimeinday", kToday);
    boot();
    // Both cases write the same level, score and board after the menu is already up, and only
    // inProgress differs. The new game must therefore ignore the stored 4 and 3100 because of that
    // flag alone.
    ClassicSave saved;
    saved.level = 4;
    saved.score = 3100;
    saved.board[0][0] = saved.board[0][1] = 1;
    saved.inProgress = c.saved;
    getViveRazeManager()->saveClassicGame(saved);
    // returningPlayer left this true, so it is cleared here; the last check can then pass only if
    // starting the game sets it again.
    store()->setBoolForKey("isFirstTime", false);
    press("btn_main_start_bg");
    frames(1);
    EXPECT_NE(dynamic_cast<GameSceneLayer*>(currentScreen()), nullptr);
    EXPECT_EQ(getViveRazeManager()->getLevel(), c.level);
    EXPECT_EQ(getViveRazeManager()->getScore(), c.score);
    EXPECT_TRUE(store()->getBoolForKey("isFirstTime", false));
}

INSTANTIATE_TEST_SUITE_P(SavedOrNot, MainMenuStart,
                         ::testing::Values(StartCase{true, 4, 3100}, StartCase{false, 1, 0}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.saved ? "SavedGame" : "NewGame");
                         });

TEST_F(MainMenu, TimeAndStepGoThroughTheirBuildersOrStay) {
    returningPlayer(20);
    storeBool("isNewGiftPopup", true);
    storeInt("lasttimeinday", kToday);
    boot();
    // A build without the mode screens: the buttons log and leave the player on the menu.
    auto modes = std::make_unique<ModeNavigator>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr does not move
    // the object, so it stays usable for as long as the session keeps this navigator installed.
    ModeNavigator& counted = *modes;
    useNavigator(std::move(modes));
    press("btn_main_start_bg2");
    press("btn_main_start_bg3");
    frames(1);
    EXPECT_NE(menu(), nullptr);
    EXPECT_TRUE(logged("time mode: not available"));
    EXPECT_TRUE(logged("step mode: not available"));

    // The installed navigator is switched in place, so the same two buttons now lead to real
    // screens.
    counted.withModes = true;
    store()->setBoolForKey("isFirstTime", false);
    press("btn_main_start_bg2");
    frames(1);
    EXPECT_EQ(counted.timeGames, 1);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_TRUE(store()->getBoolForKey("isFirstTime", false));
    // The time game replaced the menu's scene, so a fresh menu is needed before the step button
    // can be pressed.
    returnToMenu();
    press("btn_main_start_bg3");
    frames(1);
    EXPECT_EQ(counted.stepGames, 1);
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(MainMenu, BackKeyDoesNothingOnTheMenu) {
    returningPlayer(20);
    storeBool("isNewGiftPopup", true);
    storeInt("lasttimeinday", kToday);
    boot();
    back();
    frames(2);
    ASSERT_NE(menu(), nullptr);
    // The menu does not listen for keys at all, so the back key has no handler here that could
    // close the game through the host.
    EXPECT_FALSE(menu()->isKeypadEnabled());
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(hostCallCount("mobileexitgame"), 0);
}

TEST_F(MainMenu, CloseButtonLeavesThroughTheHost) {
    boot();
    press("box_close");
    // No frame runs between the press and this check: the host call is made while the press is
    // handled. It is only recorded, so the menu is still there for the next line.
    EXPECT_EQ(hostCallCount("mobileexitgame"), 1);
    EXPECT_EQ(movementOf(menu()->getCloseArmature()), "click1");
}

TEST_F(MainMenu, SoundSwitchPausesAndResumesAndTellsTheTruthAfterAGame) {
    boot();
    eng::RecordingAudioBackend* sound = audio();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->music, "music/music.mp3");
    // Index 0 is the picture for sound on and index 1 the one for sound off.
    EXPECT_EQ(menu()->getSoundToggle()->getSelectedIndex(), 0);

    press("box_effect");
    EXPECT_FALSE(getViveRazeManager()->getSoundEnable());
    EXPECT_TRUE(sound->paused);
    EXPECT_FLOAT_EQ(sound->volume, 0.f);
    EXPECT_EQ(menu()->getSoundToggle()->getSelectedIndex(), 1);

    // A new menu (after a game) neither restarts the tune nor shows the wrong picture.
    sound->music.clear();
    // With the recorded name cleared and the tune stopped, a start by the new menu would put a
    // name back into music, so the empty string below proves that none happened.
    eng::Audio::instance().stopBackgroundMusic();
    returnToMenu();
    EXPECT_EQ(sound->music, "");
    EXPECT_EQ(menu()->getSoundToggle()->getSelectedIndex(), 1);

    back();  // the gift of this second visit
    // The popup goes away on the frame after the key, and only then can the switch underneath take
    // the press.
    frames(1);
    press("box_effect");
    EXPECT_TRUE(getViveRazeManager()->getSoundEnable());
    // The tune was stopped above, not just paused, so switching sound on has to start it again by
    // name.
    EXPECT_EQ(sound->music, "music/music.mp3");
    EXPECT_FALSE(sound->paused);
    // The audio layer's full volume, not more.
    EXPECT_FLOAT_EQ(sound->volume, 1.f);
    EXPECT_EQ(menu()->getSoundToggle()->getSelectedIndex(), 0);
}

TEST_F(MainMenu, MascotsWearEveryColourInARandomOrder) {
    for (int seed : {1, 2, 3, 42, 1798027200}) {
        // A fixed seed makes each order repeatable, and a repeated colour is reported with the
        // seed that drew it.
        srand48(seed);
        int order[5];
        MainSceneLayer::drawColourOrder(order);
        // Five values, all within 0 to 4 and none repeated, must be a full set, so no check for
        // missing colours is needed. An order beginning 2, 0, 2 fails at its third entry.
        bool seen[5] = {};
        for (int c : order) {
            // The range checks are fatal because c indexes seen on the next lines.
            ASSERT_GE(c, 0);
            ASSERT_LT(c, 5);
            EXPECT_FALSE(seen[c]) << "seed " << seed;
            seen[c] = true;
        }
    }
}
