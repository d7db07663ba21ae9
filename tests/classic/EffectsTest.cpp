// The score and combo effects on a live classic screen, and the pure rules behind them.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/Sprite.h"
#include "game/classic/GameSceneLayer.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/ScoreEffects.h"
#include "game/screens/TipsTable.h"
#include "game/shell/VisibleRect.h"
#include "tests/classic/ClassicSession.h"

// The two random draws are passed in, so each of the six pictures can be asked for on purpose.
// Three pieces are below the limit and give an empty name; from four on there is a picture.
TEST(PraisePicture, CountsPickTheirPicturesAndScales) {
    struct Case {
        int count;
        long r1, r2;
        const char* picture;
        float scale;
    };
    const Case cases[] = {
        {3, 0, 0, "", 0.f},
        {4, 0, 0, "/combo_good.png", 2.5f},
        {5, 1, 0, "/combo_cool.png", 2.5f},
        {6, 2, 0, "/combo_awesome1.png", 2.2f},
        {7, 7, 0, "/combo_awesome2.png", 2.2f},
        {8, 3, 0, "/combo_fantastic.png", 2.2f},
        {30, 0, 5, "/combo_fantastic2.png", 2.2f},
    };
    for (const Case& c : cases) {
        float scale = 0.f;
        EXPECT_EQ(ScoreEffects::praisePicture(c.count, c.r1, c.r2, &scale), c.picture) << c.count;
        // With no picture there is no scale to compare, so the row for three pieces checks the
        // name alone.
        if (*c.picture) {
            EXPECT_FLOAT_EQ(scale, c.scale) << c.count;
        }
    }
}

TEST(CurrencyLabel, ShrinksAsTheBalanceGrows) {
    // Each pair sits on both sides of a step: 9 to 10, 99 to 100 and 999 to 1000 each cost 0.05.
    // From four digits on the scale stays at 0.8, as 123456 shows.
    const std::pair<int, float> cases[] = {{0, 0.95f},   {9, 0.95f},  {10, 0.9f},   {99, 0.9f},
                                           {100, 0.85f}, {999, 0.85f}, {1000, 0.8f}, {123456, 0.8f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(currencyLabelScale(c.first), c.second) << c.first;
}

class Effects : public ClassicSession {
protected:
    // The board must be stored before boot(), since the classic screen resumes from the store. If
    // the screen never becomes playable, the fatal assertion keeps the test body from running with
    // a null or half-ready screen.
    void SetUp() override {
        ClassicSession::SetUp();
        saveBoard(boards::kRich);
        boot();
        ASSERT_TRUE(waitUntilPlayable());
        s = screen();
        // A table loaded apart from the screen's own, so expected texts come from the resources
        // and need no change when a wording does.
        ASSERT_TRUE(tips.load("en"));
        takeSounds();
    }
    // Looks at the screen's direct children only, not at anything nested deeper.
    int childrenNamed(const std::string& name) const {
        return static_cast<int>(std::count_if(s->getChildren().begin(), s->getChildren().end(),
                                              [&](eng::Node* n) { return n->getName() == name; }));
    }
    GameSceneLayer* s = nullptr;
    TipsTable tips;
};

TEST_F(Effects, FlyingScoreStartsOnTheCellAndEndsGoneAtTheScoreBox) {
    const std::size_t before = s->getChildrenCount();
    s->showFlyingScore(9, 9, 95);
    ASSERT_EQ(s->getChildrenCount(), before + 1);
    auto* flying = dynamic_cast<eng::Label*>(s->getChildren().back());
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->getString(), "95");
    const eng::Rect visible = VisibleRect::getVisibleRect();
    // The centre of the right-most column: cells are 64 wide, and column 9 lies 4.5 cells right of
    // the middle, 4.5 * 64 = 288.
    EXPECT_FLOAT_EQ(flying->getPositionX(), visible.minX() + visible.size.width * 0.5f + 288.f);
    // The centre of the top row: the board starts 106 above the bottom edge, and 106 + 9 * 64 + 32
    // = 714.
    EXPECT_FLOAT_EQ(flying->getPositionY(), visible.minY() + 714.f);
    // The label leaves its parent when the flight ends; this reference keeps it alive so its last
    // position can still be read.
    eng::RefPtr<eng::Label> kept(flying);
    wait(0.7f);
    EXPECT_EQ(kept->getParent(), nullptr);
    const eng::Rect box = s->getTopBar()->getBoneBox("box_score");
    EXPECT_NEAR(kept->getPositionX(), box.midX(), 0.5f);
    EXPECT_NEAR(kept->getPositionY(), box.midY(), 0.5f);
    EXPECT_EQ(getViveRazeManager()->getScore(), 0) << "the flying number adds nothing";
}

TEST_F(Effects, PopBurstOnlyForPieceColours) {
    // 0 is an empty cell, and 6 and -1 lie just outside the colours 1 to 5. None may make a sound
    // or start a burst.
    for (int code : {0, 6, -1}) s->playflash(100.f, 200.f, static_cast<StarColor>(code));
    EXPECT_TRUE(takeSounds().empty());
    for (int colour = 1; colour <= 5; ++colour) EXPECT_TRUE(s->getEffects().batch(colourFromCode(colour))->getChildren().empty());

    s->playflash(100.f, 200.f, StarColor::Green);
    // Comparing the whole list also proves that the sound played once. The call empties the record
    // too, so later checks start afresh.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"music/pop.mp3"});
    ASSERT_EQ(s->getEffects().batch(StarColor::Green)->getChildrenCount(), 1u);
    EXPECT_EQ(s->getEffects().batch(StarColor::Green)->getChildren()[0]->getPosition(), eng::Vec2(100.f, 200.f));
    EXPECT_TRUE(s->getEffects().batch(StarColor::Yellow)->getChildren().empty());
    // The burst takes itself away when it has played out.
    wait(3.f);
    EXPECT_TRUE(s->getEffects().batch(StarColor::Green)->getChildren().empty());
}

TEST_F(Effects, PraiseSoundsAlwaysAndShowsAPictureOnlyForBigGroups) {
    const std::size_t before = s->getChildrenCount();
    s->CongratsOnNumBlocks(3);
    std::vector<std::string> sounds = takeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    // The sound is one of two variants picked at random, so either name is right.
    EXPECT_TRUE(sounds[0] == "music/combo_3_01.mp3" || sounds[0] == "music/combo_3_02.mp3");
    EXPECT_EQ(s->getChildrenCount(), before);

    s->CongratsOnNumBlocks(8);
    EXPECT_EQ(takeSounds().size(), 1u);
    // The count from the start still serves here, because the group of three added no child.
    ASSERT_EQ(s->getChildrenCount(), before + 1);
    auto* praise = dynamic_cast<eng::Sprite*>(s->getChildren().back());
    ASSERT_NE(praise, nullptr);
    EXPECT_EQ(praise->getLocalZOrder(), 999);
    // It starts as large as its own start scale allows within the frame (PraiseStaysInside).
    EXPECT_LE(praise->getScale(), 2.2f);
    EXPECT_GT(praise->getScale(), 1.f);
    wait(2.7f);
    // The pointer is still good after the wait because the screen keeps the picture as a child,
    // merely transparent. Pictures therefore pile up over several calls, and a test has to take
    // the newest one from the back.
    EXPECT_EQ(praise->getParent(), s) << "the faded picture stays";
    EXPECT_EQ(praise->getOpacity(), 0);
    EXPECT_FLOAT_EQ(praise->getScale(), 1.f);
}

// Every praise picture, from its first frame to the end of its settling, stays whole inside
// the frame; a long number flying from the right-most column starts clear of the edge.
TEST_F(Effects, PraiseAndFlyingNumbersStayInsideTheFrame) {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    auto inside = [&](const eng::Rect& box) {
        // Half a unit of slack on each side absorbs rounding in the scaled box.
        return box.minX() >= visible.minX() - 0.5f && box.maxX() <= visible.maxX() + 0.5f &&
               box.minY() >= visible.minY() - 0.5f && box.maxY() <= visible.maxY() + 0.5f;
    };
    std::set<std::string> seen;
    for (int seed = 0; seed < 24; ++seed) {
        // Even seeds praise five pieces and odd seeds eight, which between them must reach all six
        // pictures within 24 seeds.
        const int count = seed % 2 ? 8 : 5;
        srand48(seed);
        const long r1 = lrand48(), r2 = lrand48();
        seen.insert(ScoreEffects::praisePicture(count, r1, r2, nullptr));
        // Seeded again so that the call below repeats the draws just made. The names in seen match
        // what is on screen only while CongratsOnNumBlocks makes these two draws first and in the
        // same order.
        srand48(seed);
        s->CongratsOnNumBlocks(count);
        // Pictures of earlier seeds are still children of the screen; the newest is the last. The
        // name check below guards against picking up some other child.
        auto* praise = dynamic_cast<eng::Sprite*>(s->getChildren().back());
        ASSERT_NE(praise, nullptr);
        ASSERT_EQ(praise->getName(), "praise");
        for (int frame = 0; frame < 40; ++frame) {
            const eng::Rect box = praise->boundingBox();
            EXPECT_TRUE(inside(box)) << "seed " << seed << " frame " << frame << ": " << box.minX() << ".."
                                     << box.maxX() << " in " << visible.minX() << ".." << visible.maxX();
            frames(1);
        }
    }
    EXPECT_EQ(seen.size(), 6u) << "every picture was tried";

    // All three start from the right-most column, where a wide number centred on its cell would
    // cross the edge. 5 is narrow enough to need no shift, which the exact position below pins
    // down.
    for (int points : {5, 995, 99995}) {
        s->showFlyingScore(9, 9, points);
        auto* number = dynamic_cast<eng::Label*>(s->getChildren().back());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), std::to_string(points));
        EXPECT_TRUE(inside(number->boundingBox())) << points << ": " << number->boundingBox().maxX();
        // A short one still starts on its cell's centre.
        if (points == 5) {
            EXPECT_FLOAT_EQ(number->getPositionX(), visible.minX() + visible.size.width * 0.5f + 288.f);
        }
    }
}

TEST_F(Effects, StageClearBadgeShowsOnceAndSettlesOnItsBox) {
    // Two calls in a row, as the second must find the badge already there and add no other.
    s->displayLevelPass();
    s->displayLevelPass();
    EXPECT_EQ(childrenNamed("stage_clear"), 1);
    auto* badge = s->getChildByName("stage_clear");
    // Drawn over the bars, which it may cross on its way up from the board.
    EXPECT_GT(badge->getLocalZOrder(), s->getTopBar()->getLocalZOrder());
    wait(1.f);
    const eng::Rect box = s->getTopBar()->getBoneBox("box_congrats");
    EXPECT_NEAR(badge->getPositionX(), box.midX(), 0.5f);
    EXPECT_NEAR(badge->getPositionY(), box.midY(), 0.5f);
    // The badge is fitted by height: a box half as high as the picture gives a scale of 0.5.
    EXPECT_NEAR(badge->getScale(), box.size.height / badge->getContentSize().height, 1e-4);
    EXPECT_TRUE(badge->isVisible());
    // It rests where a player sees it: above the board's top row, below the top bar's hem,
    // beside the info line rather than over it.
    const eng::Rect rest = badge->boundingBox();
    const eng::Rect visible = VisibleRect::getVisibleRect();
    // The top of the board: 106 below it plus ten rows of 64, which is 746 above the bottom edge.
    EXPECT_GE(rest.minY(), visible.minY() + 106.f + 640.f);
    EXPECT_LE(rest.maxY(), s->getTopBar()->getBoneBox("bg_top").minY());
    EXPECT_GE(rest.minX(), visible.minX());
    s->displayInfo(ItemHint::Bomb);
    EXPECT_FALSE(rest.intersects(s->labelFor("info")->boundingBox()));
}

// Three pieces left over give a bonus of 1820. The count goes into the first line and the bonus
// into the second, each between texts from the tips.
TEST_F(Effects, BonusLinesAreSpacedByTheFirstLine) {
    s->displayLeftScore(3);
    eng::Label* one = s->labelFor("bonus1");
    eng::Label* two = s->labelFor("bonus2");
    EXPECT_EQ(one->getString(), tips.get("game_scene_left") + "3" + tips.get("game_scene_block"));
    EXPECT_EQ(two->getString(), tips.get("game_scene_jiang") + "1820" + tips.get("game_scene_fen"));
    const eng::Vec2 centre = VisibleRect::center();
    // Spaced by the first line's height as drawn: one line above the centre, one below,
    // touching and not overlapping; both at one scale, up to 2, that keeps them on screen.
    const float scale = one->getScale();
    EXPECT_FLOAT_EQ(two->getScale(), scale);
    EXPECT_LE(scale, 2.f);
    // The drawn height of one line. At 40, for example, the centres lie 20 above and 20 below the
    // middle, so the two lines meet exactly there.
    const float h = one->getContentSize().height * scale;
    EXPECT_FLOAT_EQ(one->getPositionY(), centre.y + 0.5f * h);
    EXPECT_FLOAT_EQ(two->getPositionY(), centre.y - 0.5f * h);
    EXPECT_FLOAT_EQ(one->getPositionX(), centre.x);
    // The lines touch, so a tiny tolerance keeps float rounding from looking like an overlap.
    EXPECT_GE(one->boundingBox().minY(), two->boundingBox().maxY() - 1e-3f);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    for (eng::Label* line : {one, two}) {
        EXPECT_GT(line->boundingBox().minX(), visible.minX()) << line->getString();
        EXPECT_LT(line->boundingBox().maxX(), visible.maxX()) << line->getString();
    }
    s->hideleftscore();
    // Hidden rather than removed, so both pointers can still be used here.
    EXPECT_FALSE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
}

TEST_F(Effects, InfoLineShowsGroupsAndHintsAndIgnoresUnknownEvents) {
    s->onGuiEvent(GUI_EVENT_SELECT_INFO, 6, 180);
    EXPECT_EQ(label("info"),
              std::string("6").append(tips.get("game_scene_lian")).append("180").append(tips.get("game_scene_fen")));
    // A group of zero clears the line, so no old count stays behind once nothing is selected.
    s->onGuiEvent(GUI_EVENT_SELECT_INFO, 0, 0);
    EXPECT_EQ(label("info"), "");
    const std::pair<int, const char*> hints[] = {
        {1, "game_scene_bomb"}, {2, "game_scene_paint1"}, {3, "game_scene_paint2"}, {4, "game_scene_lightning"}};
    for (const auto& hint : hints) {
        s->displayInfo(static_cast<ItemHint>(hint.first));
        EXPECT_EQ(label("info"), tips.get(hint.second)) << hint.first;
        // Needed beside the comparison above: if the label and the tip were both empty, they would
        // still be equal.
        EXPECT_NE(label("info"), "") << hint.second << " is missing from the English tips";
    }
    // 9 is no hint. The lightning text is still showing from the loop, so an empty line proves
    // that an unknown hint clears the old one.
    s->displayInfo(static_cast<ItemHint>(9));
    EXPECT_EQ(label("info"), "");

    // Read before the unknown events are sent, so that a 99 written to the label by mistake would
    // show up as a difference.
    const std::string score = label("score");
    s->onGuiEvent(static_cast<GUI_EVENT_TYPE>(7), 99, 0);
    s->onGuiEvent(static_cast<GUI_EVENT_TYPE>(-1), 99, 0);
    EXPECT_EQ(label("score"), score);
    // A known event sent last shows that the screen still listens after the unknown ones.
    s->onGuiEvent(GUI_EVENT_BEST_SCORE, 4242, 0);
    EXPECT_EQ(label("best"), "4242");
}

// Needs no running game, so it is a plain test without the fixture. A key present in one language
// and missing in the other would leave a gap in the screen's texts that the English-only tests
// above cannot notice.
TEST(TipsTables, BothLanguagesHoldEveryKeyTheClassicScreenUses) {
    for (const char* language : {"en", "zh"}) {
        // The tests run on the built resources of this tree.
        ClassicSession::useBuiltResources();
        TipsTable tips;
        ASSERT_TRUE(tips.load(language)) << language;
        for (const char* key : {"game_scene_di", "game_scene_guan", "game_scene_target", "game_scene_fen",
                                "game_scene_lian", "game_scene_left", "game_scene_block", "game_scene_jiang",
                                "game_scene_bomb", "game_scene_paint1", "game_scene_paint2",
                                "game_scene_lightning"})
            EXPECT_TRUE(tips.has(key)) << language << " " << key;
    }
}
