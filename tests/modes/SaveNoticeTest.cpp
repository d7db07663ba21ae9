// A disk that stops taking the game's writes is told to the player: once, on screen, in the
// device's language, over whatever screen is up, for a few seconds; nothing more while
// writes keep failing, and nothing when they succeed again. Writes fail for real here: a
// file size limit on this process makes them end in EFBIG (FileSizeLimit.h), as a full
// disk makes them end in ENOSPC.
#include <cerrno>
#include <string>
#include <tuple>

#include "engine/app/Director.h"
#include "engine/io/PreferenceFile.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/modes/Resultlayer.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/TipsTable.h"
#include "game/shell/SaveNotice.h"
#include "game/shell/VisibleRect.h"
#include "tests/modes/ModeSession.h"
#include "tests/store/FileSizeLimit.h"
#include "tests/support/FitChecks.h"

namespace {

const eng::Label* findLabel(const eng::Node* node, const std::string& name) {
    if (auto* label = dynamic_cast<const eng::Label*>(node); label && label->getName() == name) return label;
    for (const eng::Node* child : node->getChildren())
        if (const eng::Label* found = findLabel(child, name)) return found;
    return nullptr;
}

class SaveNoticeTest : public ModeSession,
                       public ::testing::WithParamInterface<std::tuple<const char*, eng::Size>> {
protected:
    const char* language() const { return std::get<0>(GetParam()); }
    void SetUp() override {
        ModeSession::SetUp();
        eng::Director::instance().setFrameSize(std::get<1>(GetParam()).width, std::get<1>(GetParam()).height);
    }
    const eng::Label* notice() const {
        const eng::Scene* scene = eng::Director::instance().getRunningScene();
        return scene ? findLabel(scene, SaveNotice::kLabelName) : nullptr;
    }
    // Something earned, and the frames in which the store tries to write it.
    void earn(int units) {
        ViveRazeManager* progress = getViveRazeManager();
        progress->setNumBombs(progress->getNumBombs() + units);
        frames(1);
        eng::PreferenceFile::instance().waitForWriter();
        frames(1);
    }
    std::string words(const char* key) const {
        TipsTable tips;
        tips.load(language());
        return tips.get(key);
    }
};

TEST_P(SaveNoticeTest, AFullDiskIsToldOnceOverEveryScreenAndNotWhenWritesSucceedAgain) {
    boot("step", language());
    ASSERT_TRUE(waitUntilPlayable());
    EXPECT_EQ(notice(), nullptr);
    {
        const FileSizeLimit full(64);
        earn(50);  // an ad's reward
        const eng::Label* shown = notice();
        ASSERT_NE(shown, nullptr) << "no notice on screen";
        EXPECT_EQ(shown->getString(), words("save_failed_full"));
        const eng::Rect box = shown->getParent()->nodeToWorldTransform().applyToRect(shown->boundingBox());
        EXPECT_TRUE(fit::inside(box, VisibleRect::getVisibleRect())) << fit::describe(box);
        // Over the next screen too, and never a second one while writes keep failing.
        eng::Director::instance().replaceScene(Resultlayer::scene());
        for (int i = 0; i < 10; ++i) earn(1);
        EXPECT_EQ(notice(), shown);
        wait(SaveNotice::kFrames / 60.f);
        EXPECT_EQ(notice(), nullptr) << "the notice stays for ever";
        earn(1);
        EXPECT_EQ(notice(), nullptr);
    }
    // Space again: the next save writes everything, silently.
    earn(1);
    EXPECT_EQ(eng::PreferenceFile::instance().writeFailure(), 0);
    EXPECT_EQ(notice(), nullptr);
}

TEST_P(SaveNoticeTest, EveryKindOfFailureSaysItsOwnWordsAndTheyFit) {
    boot("time", language());
    for (int error : {ENOSPC, EROFS, EIO}) {
        SCOPED_TRACE(error);
        SaveNotice::show(error);
        frames(1);
        const eng::Label* shown = notice();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getString(), words(SaveNotice::textKey(error)));
        EXPECT_FALSE(shown->getString().empty());
        const eng::Rect box = shown->getParent()->nodeToWorldTransform().applyToRect(shown->boundingBox());
        EXPECT_TRUE(fit::inside(box, VisibleRect::getVisibleRect())) << fit::describe(box);
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, SaveNoticeTest,
                         ::testing::Combine(::testing::Values("en", "zh"),
                                            ::testing::Values(eng::Size(640, 960), eng::Size(450, 975))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param).width));
                         });

TEST(SaveNoticeWords, AFullDiskAndAReadOnlyOneHaveTheirOwnWords) {
    EXPECT_STREQ(SaveNotice::textKey(ENOSPC), "save_failed_full");
    EXPECT_STREQ(SaveNotice::textKey(EFBIG), "save_failed_full");
    EXPECT_STREQ(SaveNotice::textKey(EROFS), "save_failed_read_only");
    EXPECT_STREQ(SaveNotice::textKey(EIO), "save_failed");
}

}  // namespace
