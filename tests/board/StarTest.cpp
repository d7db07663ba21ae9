// Piece motion: fixed speeds towards the destination, exact landing, deal speeds.
#include <cmath>

#include "tests/board/BoardHarness.h"

namespace {

// Drives single pieces by hand, one onUpdate per frame of a sixtieth of a second, and checks
// position and scale against worked-out speeds. Vertical speed depends on the deal flag held in
// the shared progress object: steady when it is off, stepped by remaining distance when it is on.
// Tests that depend on vertical speed therefore set the flag first. A piece is placed with setPos
// and then given a destination, in that order. The factory tests at the end check colour clamping
// and frame names without any motion.
class StarMotion : public BoardTest {
protected:
    // The picture is red whatever colour is asked for, as motion does not depend on it. The
    // reference in held_ keeps the raw pointer usable for the whole test.
    Star* piece(StarColor colour = StarColor::Red) {
        Star* s = Star::create(colour, eng::SpriteFrameCache::instance().getSpriteFrame("red.png"));
        held_.push_back(s);
        return s;
    }
    std::vector<eng::RefPtr<Star>> held_;
};

TEST_F(StarMotion, APieceStandingOnItsDestinationNeverMoves) {
    progress()->setIntiating(true);
    Star* s = piece();
    // No destination is set here, and a new piece's destination is (0, 0). The piece can stay put
    // only if setPos brings the destination along, and setCurScale likewise the target scale.
    s->setPos(eng::Vec2(123.25f, 456.5f));
    s->setCurScale(0.75f);
    for (int i = 0; i < 120; ++i) s->onUpdate(kFrame);
    EXPECT_EQ(s->getCurPos(), eng::Vec2(123.25f, 456.5f));
    EXPECT_EQ(s->getCurScale(), 0.75f);
    EXPECT_TRUE(s->hasArrived());
}

TEST_F(StarMotion, FallsAt650AndLandsExactlyNeverPast) {
    progress()->setIntiating(false);
    Star* s = piece();
    s->setPos(eng::Vec2(100.f, 500.f));
    s->setDestPos(eng::Vec2(100.f, 400.f));
    int frames = 0;
    float last = 500.f;
    while (!s->isAtDestPos() && frames < 100) {
        s->onUpdate(kFrame);
        ++frames;
        const float y = s->getCurPos().y;
        ASSERT_GE(y, 400.f);
        // The landing step is shorter than a full one, so it is left out of the speed check.
        if (y > 400.f) {
            EXPECT_NEAR(last - y, 650.f / 60.f, 1e-3f);
        }
        last = y;
    }
    // 100 units at 10.83 per frame: nine full steps, the tenth lands.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(s->getCurPos(), eng::Vec2(100.f, 400.f));
}

TEST_F(StarMotion, SlidesAt600) {
    Star* s = piece();
    s->setPos(eng::Vec2(300.f, 200.f));
    s->setDestPos(eng::Vec2(236.f, 200.f));
    for (int i = 1; i <= 6; ++i) {
        s->onUpdate(kFrame);
        EXPECT_NEAR(s->getCurPos().x, 300.f - 10.f * static_cast<float>(i), 1e-3f);
    }
    // Six steps of 10 reach 240, and the seventh covers the last 4 units instead of running on to
    // 230.
    s->onUpdate(kFrame);
    EXPECT_EQ(s->getCurPos().x, 236.f);
    EXPECT_EQ(s->getCurPos().y, 200.f);
}

TEST_F(StarMotion, FallsAndSlidesAtOnceEachAxisOnItsOwn) {
    progress()->setIntiating(false);
    Star* s = piece();
    s->setPos(eng::Vec2(300.f, 500.f));
    s->setDestPos(eng::Vec2(236.f, 372.f));
    int xArrived = 0, yArrived = 0;
    for (int i = 1; i <= 30; ++i) {
        s->onUpdate(kFrame);
        // Zero means not there yet, so the first frame of arrival is kept and later frames do not
        // overwrite it.
        if (!xArrived && s->getCurPos().x == 236.f) xArrived = i;
        if (!yArrived && s->getCurPos().y == 372.f) yArrived = i;
    }
    EXPECT_EQ(xArrived, 7);   // 64 / 600 s = 6.4 frames
    EXPECT_EQ(yArrived, 12);  // 128 / 650 s = 11.8 frames
}

TEST_F(StarMotion, DealSpeedsPickUpAsTheDistanceShrinks) {
    progress()->setIntiating(true);
    Star* s = piece();
    s->setPos(eng::Vec2(50.f, 0.f));
    s->setDestPos(eng::Vec2(50.f, 1000.f));
    struct Band {
        float from;  // remaining distance at or above this...
        float speed;
    };
    const Band bands[] = {{960.f, 600.f}, {840.f, 700.f}, {720.f, 800.f}, {600.f, 1000.f},
                          {480.f, 1200.f}, {360.f, 1400.f}, {0.f, 1600.f}};
    std::vector<float> seen;
    for (int i = 0; i < 200 && !s->isAtDestPos(); ++i) {
        const float y0 = s->getCurPos().y;
        // The speed is chosen from the distance before the step, so that is what the table is
        // looked up with.
        const float before = 1000.f - y0;
        s->onUpdate(kFrame);
        if (s->isAtDestPos()) break;  // the landing step is cut short
        const float step = s->getCurPos().y - y0;
        float expected = 0.f;
        // The first bound not above the distance wins, so the table must run from far to near.
        // With 900 left, 960 fails and 840 fits, giving 700; the bound of 0 catches the rest.
        for (const Band& b : bands)
            if (before >= b.from) {
                expected = b.speed;
                break;
            }
        ASSERT_NEAR(step * 60.f, expected, 0.05f) << "with " << before << " left";
        // A speed is noted when it changes, so the list shows the bands in the order they were
        // passed through.
        if (seen.empty() || seen.back() != expected) seen.push_back(expected);
    }
    EXPECT_EQ(seen, (std::vector<float>{600.f, 700.f, 800.f, 1000.f, 1200.f, 1400.f, 1600.f}));
    EXPECT_EQ(s->getCurPos().y, 1000.f);
}

TEST_F(StarMotion, TheDealFlagIsReadAsThePieceMoves) {
    progress()->setIntiating(true);
    Star* s = piece();
    s->setPos(eng::Vec2(0.f, 0.f));
    s->setDestPos(eng::Vec2(0.f, -500.f));
    s->onUpdate(kFrame);
    // 500 units left falls in the 480 band, so the step is 1200 / 60 = 20 units, downwards this
    // time.
    EXPECT_NEAR(s->getCurPos().y, -1200.f / 60.f, 1e-3f);
    progress()->setIntiating(false);
    s->onUpdate(kFrame);
    EXPECT_NEAR(s->getCurPos().y, -1200.f / 60.f - 650.f / 60.f, 1e-3f);
}

TEST_F(StarMotion, GrowsAtThreePerSecondToExactlyItsScale) {
    Star* s = piece();
    s->setPos(eng::Vec2(10.f, 10.f));
    s->setCurScale(0.02f);
    s->setDestScale(1.f);
    int frames = 0;
    while (s->getCurScale() != 1.f && frames < 100) {
        s->onUpdate(kFrame);
        ++frames;
        ASSERT_LE(s->getCurScale(), 1.f);
    }
    // Each frame adds 0.05: nineteen bring 0.02 to 0.97, and the twentieth is cut off at 1.
    EXPECT_EQ(frames, 20);  // 0.98 / 3 s = 19.6 frames
    EXPECT_TRUE(s->hasArrived());

    s->setDestScale(0.5f);
    s->onUpdate(kFrame);
    EXPECT_NEAR(s->getCurScale(), 1.f - 3.f / 60.f, 1e-5f);
}

// Codes, cast to a colour as a damaged value would be: a colour is a byte, so no code is below
// Empty.
struct ClampCase {
    int given;
    int stored;
};

class StarFactory : public StarMotion, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(StarFactory, ClampsTheColourWhateverFrameIsPassed) {
    // The green frame is passed in each case, so a path that matches the stored colour cannot have
    // been taken from the picture.
    Star* s = Star::create(static_cast<StarColor>(GetParam().given),
                           eng::SpriteFrameCache::instance().getSpriteFrame("green.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(colourCode(s->getIndex()), GetParam().stored);
    EXPECT_FALSE(s->isHighLight());
    EXPECT_EQ(s->getDestPos(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(s->getDestScale(), 1.f);
    EXPECT_EQ(s->getPath(), Star::framePathOf(colourFromCode(GetParam().stored)));
}

INSTANTIATE_TEST_SUITE_P(Colours, StarFactory,
                         ::testing::Values(ClampCase{0, 1}, ClampCase{252, 5}, ClampCase{1, 1}, ClampCase{3, 3},
                                           ClampCase{5, 5}, ClampCase{9, 5}),
                         [](const ::testing::TestParamInfo<ClampCase>& info) {
                             const int given = info.param.given;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so a minus sign has to be spelled out.
                             return (given < 0 ? "minus" + std::to_string(-given) : std::to_string(given)) +
                                    "_becomes" + std::to_string(info.param.stored);
                         });

TEST_F(StarMotion, FactoryRefusesAMissingFrame) { EXPECT_EQ(Star::create(StarColor::Yellow, nullptr), nullptr); }

TEST_F(StarMotion, FramePathsFollowTheColourCodes) {
    EXPECT_EQ(Star::framePathOf(StarColor::Red), "red.png");
    EXPECT_EQ(Star::framePathOf(StarColor::Yellow), "yellow.png");
    EXPECT_EQ(Star::framePathOf(StarColor::Green), "green.png");
    EXPECT_EQ(Star::framePathOf(StarColor::Blue), "blue.png");
    EXPECT_EQ(Star::framePathOf(StarColor::Purple), "purple.png");
    EXPECT_EQ(Star::framePathOf(StarColor::Empty), "");
}

}  // namespace
