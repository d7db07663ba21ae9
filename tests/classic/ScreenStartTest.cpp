// The two ways into the classic screen: a fresh level with its intro and banner, and a
// resumed level that is playable at once.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/board/Tessel.h"
#include "game/board/TesselState.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/TipsTable.h"
#include "game/shell/StateDump.h"
#include "game/shell/VisibleRect.h"
#include "tests/classic/ClassicSession.h"

namespace {
// A cell whose piece has a same-coloured neighbour, or false.
bool findGroup(Tessel* board, int& row, int& col) {
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const StarColor colour = board->getColorIndex(r, c);
            if (!isPiece(colour)) continue;
            if ((c < 9 && board->getColorIndex(r, c + 1) == colour) ||
                (r < 9 && board->getColorIndex(r + 1, c) == colour)) {
                row = r;
                col = c;
                return true;
            }
        }
    return false;
}
}  // namespace

TEST_F(ClassicSession, FreshLevelRunsIntroBannerThenDealsAndOpensTouch) {
    boot();
    GameSceneLayer* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isFreshLevel());
    EXPECT_EQ(s->getTag(), GameSceneLayer::kTag);
    EXPECT_EQ(s->getTopBar()->getAnimation()->getCurrentMovementID(), "up1");
    EXPECT_FALSE(s->isCompleted());
    EXPECT_EQ(board(), nullptr);
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_TRUE(UserDefaultEncrypt::sharedUserDefault()->getBoolForKey("isContinue", false));
    EXPECT_TRUE(getViveRazeManager()->getIsPlaying());

    ASSERT_TRUE(waitFor([&] { return s->isCompleted(); }));
    // The HUD is filled when the bar is in, before the board exists, and the level's
    // numbers blink.
    EXPECT_EQ(label("stage"), "1");
    EXPECT_EQ(label("target"), "1000");
    EXPECT_EQ(label("score"), "0");
    EXPECT_EQ(label("currency"), std::to_string(getViveRazeManager()->getNumBombs()));
    EXPECT_GT(s->labelFor("stage")->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(s->getMenu()->isEnabled());

    TipsTable tips;
    ASSERT_TRUE(tips.load("en"));
    auto* banner = dynamic_cast<eng::Label*>(s->getChildByName("banner_level"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getString(), tips.get("game_scene_di") + "1" + tips.get("game_scene_guan"));
    auto* target = dynamic_cast<eng::Label*>(s->getChildByName("banner_target"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getString(), tips.get("game_scene_target") + "1000" + tips.get("game_scene_fen"));

    // It starts beyond the right edge, where the player cannot read it yet.
    EXPECT_FALSE(StateDump::instance().build(false)["labels"].isMember("banner_level"));
    wait(0.9f);
    EXPECT_TRUE(StateDump::instance().build(false)["labels"].isMember("banner_level")) << "in the middle";

    // Nothing can be tapped and no board exists for 3 s after the bar came in.
    wait(2.0f);
    EXPECT_EQ(board(), nullptr);
    // The banner's lines slid off the left edge: they stay as children but are no longer
    // among the labels the player can read.
    EXPECT_NE(s->getChildByName("banner_level"), nullptr);
    const Json::Value labels = StateDump::instance().build(false)["labels"];
    EXPECT_FALSE(labels.isMember("banner_level"));
    EXPECT_FALSE(labels.isMember("banner_target"));
    EXPECT_TRUE(labels.isMember("stage"));
    EXPECT_FALSE(canPress("box_bomb"));
    tap({320.f, 400.f});
    ASSERT_TRUE(waitFor([&] { return board() != nullptr; }, 0.5f));
    EXPECT_EQ(getViveRazeManager()->getLevel(), 1);

    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_TRUE(canPress("box_bomb"));
    int row = 0, col = 0;
    ASSERT_TRUE(findGroup(board(), row, col));
    takeSounds();
    tapCell(row, col);
    EXPECT_FALSE(board()->getSelectStars().empty());
    EXPECT_NE(label("info"), "");
    ASSERT_TRUE(waitFor([&] { return label("score") != "0"; }, 3.f));
    std::vector<std::string> sounds = takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "music/pop.mp3"), sounds.end());
}

// The HUD's plates are never blank: while the top bar comes in, its numbers are already
// there and come in with it, on their plates; the item counts show from the start too.
TEST_F(ClassicSession, HudNumbersShowFromTheFirstFrameAndComeInWithTheBar) {
    boot();
    ViveRazeManager* progress = getViveRazeManager();
    GameSceneLayer* s = screen();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->isCompleted()) << "the bar is still coming in";
    const int level = progress->getLevel();
    EXPECT_EQ(label("stage"), std::to_string(level));
    EXPECT_EQ(label("target"), std::to_string(progress->getTargetScoreByLevel(level)));
    EXPECT_EQ(label("score"), std::to_string(progress->getScore()));
    EXPECT_EQ(label("best"), std::to_string(progress->getHistoryScore()));
    EXPECT_EQ(label("currency"), std::to_string(progress->getNumBombs()));
    // Where each number sits over its plate's centre, measured from the bar's picture.
    eng::Bone* bar = s->getTopBar()->getBone("bg_top");
    ASSERT_NE(bar, nullptr);
    std::map<std::string, float> offsets;
    int moved = 0;
    for (int frame = 0; frame < 60 && !s->isCompleted(); ++frame) {
        const float barY = boneBox(s->getTopBar(), "bg_top").midY();
        for (const char* role : {"stage", "target", "score", "best", "currency"}) {
            const float offset = s->labelFor(role)->getPositionY() - barY;
            if (!offsets.count(role)) offsets[role] = offset;
            EXPECT_NEAR(offset, offsets[role], 0.01f) << role << " left its plate at frame " << frame;
        }
        moved += frame > 0;
        frames(1);
    }
    EXPECT_GT(moved, 10) << "the bar took some frames to come in";
    ASSERT_TRUE(s->isCompleted());
    frames(1);
    // Once in, each number rests on its box, and the counts show before the board exists.
    const char* const plates[][2] = {{"score", "box_score"}, {"best", "box_bestscore"}, {"target", "box_target"}};
    for (const auto& plate : plates)
        EXPECT_NEAR(s->labelFor(plate[0])->getPositionY(), boneBox(s->getTopBar(), plate[1]).midY(), 0.01f) << plate[0];
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(label("bombs"), std::to_string(progress->getNumBombLeft()));
    EXPECT_EQ(label("lightnings"), std::to_string(progress->getNumLightningLeft()));
}

TEST_F(ClassicSession, ResumedLevelIsBuiltAtOnceWithTheSavedBoardAndNoIntro) {
    saveBoard(boards::kRich, 3, 4321);
    boot();
    GameSceneLayer* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isFreshLevel());
    EXPECT_TRUE(s->isCompleted());
    ASSERT_NE(board(), nullptr);
    EXPECT_TRUE(s->isTouchEnabled());
    EXPECT_TRUE(s->getMenu()->isEnabled());
    EXPECT_NE(s->getTopBar()->getAnimation()->getCurrentMovementID(), "up1");
    EXPECT_EQ(s->getChildByName("banner_level"), nullptr);
    // Only the short pulse of a changed number runs on the level label, no blinking.
    wait(0.3f);
    EXPECT_EQ(s->labelFor("stage")->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(s->labelFor("stage")->isVisible());
    EXPECT_EQ(label("stage"), "3");
    EXPECT_EQ(label("score"), "4321");
    EXPECT_EQ(label("target"), std::to_string(getViveRazeManager()->getTargetScoreByLevel(3)));
    for (int line = 0; line < 10; ++line)
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(colourCode(board()->getColorIndex(9 - line, col)), boards::kRich[line][col] - '0');
    // Each armature the screen built is kept for the hit tests: two bars, five faces, three
    // mascots.
    ASSERT_EQ(s->getArmatures().size(), 10u);
    EXPECT_EQ(s->getArmatures()[0]->getArmatureName(), "scene_block_up");
    EXPECT_EQ(s->getArmatures()[1]->getArmatureName(), "scene_block_down");
    EXPECT_EQ(s->getArmatures()[9]->getArmatureName(), "arma_candy");
    ASSERT_TRUE(waitUntilPlayable());
    tapCell(0, 0);
    EXPECT_FALSE(board()->getSelectStars().empty());
}

TEST_F(ClassicSession, MascotsShowThreeDifferentColoursAndJumpIn) {
    saveBoard(boards::kRich);
    boot();
    const MascotTrio& mascots = screen()->getMascots();
    std::set<int> colours;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(mascots.mascot(i), nullptr);
        colours.insert(mascots.colour(i));
        EXPECT_EQ(mascots.mascot(i)->getBone("body_blue")->getDisplayIndex(), mascots.colour(i));
    }
    EXPECT_EQ(colours.size(), 3u);
    wait(1.2f);
    // They stand together at the right of the strip above the board, small, big, small, each
    // whole on screen and clear of the others, leaving the strip's left for the info line.
    const eng::Rect visible = VisibleRect::getVisibleRect();
    eng::Rect boxes[3];
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mascots.mascot(i)->getPositionX(), mascots.standingPlace(i).x, 0.5f);
        boxes[i] = mascots.mascot(i)->boundingBox();
        EXPECT_GE(boxes[i].minX(), visible.minX());
        EXPECT_LE(boxes[i].maxX(), visible.maxX());
    }
    EXPECT_LE(boxes[1].maxX(), boxes[0].minX());
    EXPECT_LE(boxes[0].maxX(), boxes[2].minX());
    EXPECT_GT(boxes[0].size.height, boxes[1].size.height);
    EXPECT_NEAR(mascots.leftEdge(), boxes[1].minX(), 0.5f);
    EXPECT_GT(mascots.leftEdge(), visible.midX());
}

TEST(MascotColours, AlwaysThreeDifferentWhateverTheSeed) {
    for (long seed = 0; seed < 200; ++seed) {
        srand48(seed);
        int colours[3];
        MascotTrio::drawColours(colours);
        EXPECT_NE(colours[0], colours[1]) << seed;
        EXPECT_NE(colours[0], colours[2]) << seed;
        EXPECT_NE(colours[1], colours[2]) << seed;
        for (int c : colours) EXPECT_TRUE(c >= 0 && c < 5) << seed;
    }
}

TEST_F(ClassicSession, BackKeyDoesNothingOnTheBareScreen) {
    saveBoard(boards::kRich);
    boot();
    ASSERT_TRUE(waitUntilPlayable());
    GameSceneLayer* before = screen();
    EXPECT_FALSE(back());
    frames(2);
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(popupNames().empty());
    EXPECT_EQ(menuBuilds, 0);
}

TEST_F(ClassicSession, LeavingTheStageSavesLevelScoreAndBoard) {
    saveBoard(boards::kRich, 2, 1500);
    boot();
    ASSERT_TRUE(waitUntilPlayable());
    tapCell(0, 0);
    ASSERT_TRUE(waitUntilPlayable());
    const int score = getViveRazeManager()->getScore();
    ASSERT_GT(score, 1500);
    eng::RefPtr<GameSceneLayer> kept(screen());
    kept->removeFromParentAndCleanup(true);
    EXPECT_FALSE(getViveRazeManager()->getIsPlaying());
    UserDefaultEncrypt* store = UserDefaultEncrypt::sharedUserDefault();
    EXPECT_EQ(store->getIntegerForKey("curScore", -1), score);
    EXPECT_EQ(store->getIntegerForKey("curlevel", -1), 2);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const std::string key = std::to_string(r) + "_" + std::to_string(c);
            EXPECT_EQ(store->getIntegerForKey(key.c_str(), -1), colourCode(kept->getBoard()->getColorIndex(r, c))) << key;
        }
}

// The HUD's labels are drawn in the order they were made, and a run of one font is one draw
// call: the labels of each font come one after the other (stage after best and target, the
// bonus lines after the group line), or the screen pays a draw call for every switch.
TEST_F(ClassicSession, TheHudsLabelsOfOneFontDrawOneAfterAnother) {
    boot();
    GameSceneLayer* s = screen();
    ASSERT_NE(s, nullptr);
    s->sortAllChildren();
    std::vector<std::string> fonts;  // in drawing order, one entry per run
    for (eng::Node* child : s->getChildren()) {
        auto* text = dynamic_cast<eng::Label*>(child);
        if (!text || !text->getFont() || child->getLocalZOrder() != 3) continue;
        if (fonts.empty() || fonts.back() != text->getFont()->name()) fonts.push_back(text->getFont()->name());
    }
    ASSERT_GE(fonts.size(), 3u);  // the yellow and white numbers and the language's lines
    EXPECT_EQ(std::set<std::string>(fonts.begin(), fonts.end()).size(), fonts.size());
}
