// How the main menu's pieces sit together: decorations never cross a button at any screen
// shape, the reward row closes up once the day's gift is taken, and the shop looks off once
// the visit's one rewarded ad is spent.
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Menu.h"
#include "game/menus/MainSceneLayer.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/ButtonLook.h"
#include "game/screens/ModalPopup.h"
#include "game/shell/BannerStrip.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/VisibleRect.h"
#include "tests/menus/MenuSession.h"

namespace {

const char* const kButtons[] = {"box_effect",         "box_help",     "btn_main_start_bg", "btn_main_start_bg2",
                                "btn_main_start_bg3", "btn_box_shop", "box_close",         "btn_box_draw",
                                "btn_box_gift"};

class MenuShapes : public MenuSession, public ::testing::WithParamInterface<eng::Size> {};

// Maps two opposite corners to world space. The min and abs keep the size positive for a flipped
// node: corners at (120, 40) and (80, 70) give origin (80, 40) and size 40 by 30. Two corners are
// enough only while the node is not turned at an angle.
eng::Rect worldBoxOf(eng::Node* node) {
    const eng::Rect local(eng::Vec2(), node->getContentSize());
    const eng::AffineTransform t = node->nodeToWorldTransform();
    const eng::Vec2 a = t.apply(local.origin), b = t.apply({local.maxX(), local.maxY()});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace

TEST_P(MenuShapes, DecorationsStayClearOfEveryButton) {
    // The frame size comes before boot, so the menu is laid out for this shape from the start.
    eng::Director::instance().setFrameSize(GetParam().width, GetParam().height);
    boot();
    eng::Armature* scene = menu()->getSceneArmature();
    int decorations = 0;
    for (eng::Bone* bone : scene->getBones()) {
        // rfind from position 0 can match only at the start, so this is a prefix test: deco_ in
        // the middle of a name does not count.
        if (bone->getName().rfind("deco_", 0) != 0) continue;
        ++decorations;
        for (const char* button : kButtons)
            EXPECT_FALSE(boneBox(scene, bone->getName().c_str()).intersects(boneBox(scene, button)))
                << bone->getName() << " crosses " << button;
    }
    // Without decorations the loop would pass without comparing anything; this keeps the test from
    // succeeding that way.
    EXPECT_GE(decorations, 2);
}

// The sound, help and close buttons stand at the top edge at every shape (as far from it as
// at 2:3), and the buttons keep their order down the screen; the help button never touches
// the title, all through the title's float.
TEST_P(MenuShapes, TopRowAtTheTopEdgeAndButtonsInOrder) {
    eng::Director::instance().setFrameSize(GetParam().width, GetParam().height);
    boot();
    eng::Armature* scene = menu()->getSceneArmature();
    const eng::Rect visible = VisibleRect::getVisibleRect();
    for (const char* top : {"box_effect", "box_help", "box_close"}) {
        const eng::Rect box = boneBox(scene, top);
        // 480 - 418 - 44: the 2:3 picture's distance from the top edge.
        EXPECT_NEAR(visible.maxY() - box.maxY(), 18.f, 1.f) << top;
    }
    const char* const downwards[] = {"box_help", "btn_main_start_bg", "btn_main_start_bg2", "btn_main_start_bg3",
                                     "btn_box_draw"};
    for (std::size_t i = 1; i < std::size(downwards); ++i)
        EXPECT_LT(boneBox(scene, downwards[i]).maxY(), boneBox(scene, downwards[i - 1]).minY())
            << downwards[i] << " under " << downwards[i - 1];
    EXPECT_GE(boneBox(scene, "btn_box_draw").minY(), visible.minY());
    // The title's picture (204 units high) keeps 18 units of padding around its letters
    // (art/pictures.json): the letters lie that far, scaled, inside its box.
    const eng::Rect help = boneBox(scene, "box_help");
    for (int frame = 0; frame < 320; frame += 4) {
        const eng::Rect title = boneBox(scene, "tessel");
        const float pad = 18.f * title.size.height / 204.f;
        const eng::Rect letters(title.minX() + pad, title.minY() + pad, title.size.width - 2.f * pad,
                                title.size.height - 2.f * pad);
        EXPECT_LT(letters.maxY() + 6.f, help.minY()) << "frame " << frame << ": the title touches the help button";
        frames(4);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, MenuShapes,
                         ::testing::Values(eng::Size(640, 960), eng::Size(450, 975), eng::Size(360, 840),
                                           eng::Size(1080, 1920)),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// Every popup that shows the banner keeps each of its buttons above the banner's strip and
// below the top of the screen, at every shape.
TEST_P(MenuShapes, PopupButtonsStayAboveTheBanner) {
    eng::Director::instance().setFrameSize(GetParam().width, GetParam().height);
    boot();
    // The button names run across each other: btn_box_gift opens the lucky draw and btn_box_draw
    // opens the daily gift. No popup is open after a first boot, so the first opener finds the
    // menu free.
    for (const char* opener : {"box_help", "btn_box_shop", "btn_box_gift", "btn_box_draw"}) {
        press(opener);
        wait(2.5f);  // the panel has popped in and its buttons exist
        const std::vector<eng::Node*> popups = openPopups(menu());
        ASSERT_FALSE(popups.empty()) << opener;
        auto* popup = dynamic_cast<ModalPopup*>(popups.back());
        ASSERT_NE(popup, nullptr) << opener;
        ASSERT_NE(popup->getMenu(), nullptr) << opener;
        const eng::Rect visible = VisibleRect::getVisibleRect();
        const float bannerTop = bannerStrip(visible).maxY();
        int buttons = 0;
        for (eng::Node* item : popup->getMenu()->getChildren()) {
            const eng::Rect box = worldBoxOf(item);
            EXPECT_GE(box.minY(), bannerTop) << opener << " " << item->getName();
            EXPECT_LE(box.maxY(), visible.maxY()) << opener << " " << item->getName();
            ++buttons;
        }
        EXPECT_GE(buttons, 1) << opener;
        back();
        // A popup that is still open after the back key is closed by its own button, because the
        // next opener needs an uncovered menu.
        if (!openPopups(menu()).empty()) press("btn_back");
        wait(0.5f);
        ASSERT_TRUE(openPopups(menu()).empty()) << opener;
    }
}

using MenuLayout = MenuSession;

TEST_F(MenuLayout, ATakenGiftLeavesNoHoleInTheRewardRow) {
    returningPlayer(20);
    storeBool("isNewGiftPopup", true);
    boot();
    eng::Armature* scene = menu()->getSceneArmature();
    // The bone is still there when the gift's box is hidden, so its middle serves as the centre of
    // the row.
    const eng::Rect gift = boneBox(scene, "btn_box_draw");
    eng::Node* shopItem = menu()->getMenu()->getChildByName("btn_box_shop");
    eng::Node* drawItem = menu()->getMenu()->getChildByName("btn_box_gift");
    eng::Node* giftItem = menu()->getMenu()->getChildByName("btn_box_draw");
    // The shop and the draw share the row evenly around the gift's old place...
    const float left = gift.midX() - menu()->getShopArmature()->getPositionX();
    // With the gift's middle at 320, a shop at 230 and a draw at 410 both give 90.
    const float right = menu()->getDrawArmature()->getPositionX() - gift.midX();
    EXPECT_NEAR(left, right, 0.5f);
    // Closer to the middle than one gift width means that the row has closed up, not merely stayed
    // symmetric.
    EXPECT_LT(left, gift.size.width);
    EXPECT_NEAR(shopItem->getPositionX(), menu()->getShopArmature()->getPositionX(), 0.5f);
    EXPECT_NEAR(drawItem->getPositionX(), menu()->getDrawArmature()->getPositionX(), 0.5f);
    // ...and the gift's button, which does nothing, keeps out of their way.
    EXPECT_FALSE(worldBoxOf(giftItem).intersects(worldBoxOf(shopItem)));
    EXPECT_FALSE(worldBoxOf(giftItem).intersects(worldBoxOf(drawItem)));
    press("btn_box_shop");
    frames(1);
    EXPECT_EQ(popupNames(), std::vector<std::string>{"Buylayer"});
}

TEST_F(MenuLayout, ClaimingTheGiftClosesTheRowUpWhileTheMenuIsOpen) {
    returningPlayer(20);
    boot();
    ASSERT_TRUE(waitFor([this] { return canPress("btn_back_1"); }));
    const float shopBefore = menu()->getShopArmature()->getPositionX();
    press("btn_back_1");
    // More than one unit to the right counts as movement; the half second after it lets the slide
    // end before the distances are compared.
    ASSERT_TRUE(waitFor([&] { return menu()->getShopArmature()->getPositionX() > shopBefore + 1.f; }, 3.f));
    wait(0.5f);
    const eng::Rect gift = boneBox(menu()->getSceneArmature(), "btn_box_draw");
    EXPECT_NEAR(gift.midX() - menu()->getShopArmature()->getPositionX(),
                menu()->getDrawArmature()->getPositionX() - gift.midX(), 0.5f);
}

TEST_F(MenuLayout, TheShopGreysOutOnceTheVisitsAdIsSpent) {
    boot();
    EXPECT_TRUE(looksEnabled(menu()->getShopArmature()));
    // Marks the ad as spent directly, with no ad run; the menu picks it up on the next frame.
    getViveRazeManager()->setAwardWatched(1);
    frames(1);
    EXPECT_FALSE(looksEnabled(menu()->getShopArmature()));
    returnToMenu();
    EXPECT_TRUE(looksEnabled(menu()->getShopArmature())) << "a new visit, a new ad";
}
