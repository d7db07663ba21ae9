// Reduced motion turns down what moves for show and nothing else: the same game, tap for
// tap and frame for frame, ends with the same board and the same score; with it no spark,
// praise picture or flying number is ever on the stage, and a popup stands whole at its
// first frame.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/modes/ModeScreen.h"
#include "game/modes/RefillBoard.h"
#include "game/modes/RefillStates.h"
#include "game/modes/Resultlayer.h"
#include "game/screens/BoneBox.h"
#include "game/screens/LayoutDump.h"
#include "game/screens/ModalPopup.h"
#include "game/shell/Motion.h"
#include "game/shell/ScreenRoles.h"
#include "tests/board/GridPictures.h"
#include "tests/modes/ModeSession.h"

namespace {

using namespace mode_boards;

// How many frames showed each kind of movement for show.
struct ShowFrames {
    int sparks = 0;
    int praise = 0;
    int flyingNumbers = 0;
};

// One pass over the stage: what of each kind stands on it now.
void lookForShow(const eng::Node* node, bool& sparks, bool& praise, bool& flying) {
    if (dynamic_cast<const eng::ParticleSystem*>(node)) sparks = true;
    if (node->getName() == "praise" && node->isVisible()) praise = true;
    if (node->getName() == "flying_score") flying = true;
    for (const eng::Node* child : node->getChildren()) lookForShow(child, sparks, praise, flying);
}

struct MotionRun {
    std::vector<std::string> board;  // the board after the last tap, top row first
    int score = -1;                  // the result screen's score
    ShowFrames seen;
};

class ReducedMotion : public ModeSession, public ::testing::WithParamInterface<const char*> {
protected:
    void frame() {
        frames(1);
        bool sparks = false, praise = false, flying = false;
        if (const eng::Scene* scene = eng::Director::instance().getRunningScene()) lookForShow(scene, sparks, praise, flying);
        seen_.sparks += sparks;
        seen_.praise += praise;
        seen_.flyingNumbers += flying;
    }
    template <typename Condition>
    bool until(Condition condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    bool playable() {
        RefillBoard* b = board();
        return b && b->stateKind() == RefillKind::Running && screen()->isTouchEnabled();
    }

    // The whole game: a group of ten purples (praise, sparks, numbers), then taps over the
    // board in a fixed order, each once it can take one, until the result screen.
    MotionRun play(bool reduced) {
        setReducedMotion(reduced);
        boot(GetParam());
        MotionRun out;
        if (!until([this] { return playable(); }, 10.f)) return out;
        paint(purplesAtTheBottom(10));
        tapCell(0, 0);
        for (int tapNo = 0; tapNo < 400 && !result(); ++tapNo) {
            if (!until([this] { return playable() || result(); }, 10.f) || result()) break;
            out.board = pictureOf(board()->toGrid());
            // 37 and 100 share no factor: every cell in turn.
            tapCell((tapNo * 37) % 100 / 10, (tapNo * 37) % 10);
            for (int i = 0; i < 20; ++i) frame();
        }
        until([this] { return result() != nullptr; }, 30.f);
        if (result()) out.score = result()->getScore();
        out.seen = seen_;
        return out;
    }

    ShowFrames seen_;
};

TEST_P(ReducedMotion, TheSameGameEndsTheSameWithNothingMovingForShow) {
    const MotionRun moving = play(false);
    ASSERT_GT(moving.score, 500);
    // What the check looks for is there when motion is not reduced.
    EXPECT_GT(moving.seen.sparks, 0);
    EXPECT_GT(moving.seen.praise, 0);
    EXPECT_GT(moving.seen.flyingNumbers, 0);
    TearDown();
    seen_ = {};
    SetUp();

    const MotionRun still = play(true);
    EXPECT_TRUE(viewSection()["reducedMotion"].asBool());
    EXPECT_EQ(still.score, moving.score);
    EXPECT_EQ(still.board, moving.board);
    EXPECT_EQ(still.seen.sparks, 0);
    EXPECT_EQ(still.seen.praise, 0);
    EXPECT_EQ(still.seen.flyingNumbers, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReducedMotion, ::testing::Values("step", "time"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// How the top-most popup looks: where each bone of each of its armatures stands, how large,
// and how opaque.
std::vector<std::string> popupLook() {
    std::vector<std::string> look;
    const std::vector<eng::Node*> popups = openPopups(currentScreen());
    auto* popup = popups.empty() ? nullptr : dynamic_cast<ModalPopup*>(popups.back());
    if (!popup) return look;
    for (const auto& armature : popup->getArmatures())
        for (const eng::Bone* bone : armature->getBones()) {
            const eng::Rect box = boneBox(armature.get(), bone->getName());
            char line[160];
            std::snprintf(line, sizeof line, "%s.%s %.1f %.1f %.1f %.1f %.2f", armature->getArmatureName().c_str(),
                          bone->getName().c_str(), box.minX(), box.minY(), box.size.width, box.size.height,
                          bone->getCascadedOpacity());
            look.push_back(line);
        }
    return look;
}

TEST_F(ModeSession, WithMotionReducedAPopupStandsWholeAtItsFirstFrame) {
    setReducedMotion(true);
    boot("time");
    ASSERT_TRUE(waitUntilPlayable());
    press("box_pause");
    frames(1);
    const std::vector<std::string> first = popupLook();
    ASSERT_FALSE(first.empty());
    wait(2.f);
    EXPECT_EQ(popupLook(), first);

    // Changed while the game runs, the next popup moves in as it always did.
    press("box_goon_game");
    frames(1);
    setReducedMotion(false);
    press("box_pause");
    frames(1);
    const std::vector<std::string> moving = popupLook();
    wait(2.f);
    EXPECT_NE(popupLook(), moving);
}

}  // namespace
