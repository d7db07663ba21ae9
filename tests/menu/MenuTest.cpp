/*
 * Drives menus and their items with simulated touches and checks which handler reacts, what the
 * item shows and how often its callback runs. A test builds items from the two sprite frames
 * registered in SetUp, puts them in a Menu under the running scene, and sends touches to the
 * Director, whose dispatcher offers them to the registered handlers in priority order. The
 * callbacks bump counters local to the test, read straight after the touch because no frame is
 * needed in between. Catcher plays the competing handler, to show what a menu keeps and what it
 * lets through. Each test runs in a session of its own, ended in TearDown.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFinder.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

using eng::Menu;
using eng::MenuItem;
using eng::MenuItemImage;
using eng::Vec2;

namespace {

// Another targeted handler (a popup's catch-all, a board) that records what it saw.
class Catcher : public eng::TouchDelegate {
public:
    explicit Catcher(bool claims) : claims_(claims) {}
    // Counts the offer even when the touch is then declined, so began tells whether a touch got
    // this far at all.
    bool touchBegan(eng::Touch*) override {
        ++began;
        return claims_;
    }
    void touchEnded(eng::Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;

private:
    // Claiming is only half of blocking a touch: whether a claimed touch is also kept from later
    // handlers is set by the swallows flag at registration.
    bool claims_;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the other engine calls, so that the textures, frames and scene below belong
        // to this test's session.
        session_.emplace();
        eng::setLogToStderr(false);
        // Two 100 × 50 frames, one above the other in a single texture. Registering them by name
        // lets the items find their pictures without an image file.
        eng::Texture* texture = eng::TextureCache::instance().addTexture("menu_atlas.png", 256, 256);
        eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture, {0, 0, 100, 50}), "up.png");
        eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture, {0, 50, 100, 50}), "down.png");
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        // The scene has to be on stage before a test body starts: the tests expect a menu to take
        // touches right after addChild, without drawing another frame.
        eng::Director::instance().drawFrame(1.f / 60.f);
    }
    void TearDown() override {
        for (eng::TouchDelegate* d : registered) dispatcher()->removeDelegate(d);
        session_.reset();
        eng::setLogToStderr(true);
    }

    static eng::TouchDispatcher* dispatcher() { return eng::Director::instance().getTouchDispatcher(); }

    // An item that counts its activations.
    MenuItemImage* item(const std::string& name, Vec2 position, int* counter) {
        // The callback holds a bare pointer, so the caller's int must live as long as the item can
        // still be pressed.
        MenuItemImage* i = MenuItemImage::create("up.png", "down.png", [counter](eng::Ref*) { ++*counter; });
        EXPECT_NE(i, nullptr);
        i->setName(name);
        i->setPosition(position);
        return i;
    }

    // Begin and end at the same point with no move and no frame between them. The id only matters
    // to tests that want a touch distinct from an earlier one.
    static void tap(Vec2 p, int id = 1) {
        eng::Director::instance().touchBegan(id, p);
        eng::Director::instance().touchEnded(id, p);
    }

    // Lower priorities are asked first: -129 comes before a menu's default -128, and 0 comes after
    // it.
    void addCatcher(Catcher& catcher, int priority, bool swallows) {
        dispatcher()->addTargetedDelegate(&catcher, priority, swallows);
        registered.push_back(&catcher);
    }

    eng::Scene* scene = nullptr;
    std::vector<eng::TouchDelegate*> registered;
    // Optional so that SetUp and TearDown decide when the session starts and ends, not the
    // construction of the fixture.
    std::optional<eng::Session> session_;
};

}  // namespace

TEST_F(MenuTest, HitTestGoesThroughTheItemsWorldTransform) {
    int presses = 0;
    // A bone-box button: a 100 × 50 picture stretched to 200 × 25 and centred on (300, 400),
    // inside a menu that itself sits in a moved parent.
    MenuItemImage* button = item("box", {200.f, 350.f}, &presses);
    // Scaling keeps the centre in place, so the button covers x from 200 to 400 and y from 387.5
    // to 412.5. The cases probe just inside and just outside these edges.
    button->setScaleX(2.f);
    button->setScaleY(0.5f);
    eng::Node* holder = eng::Node::create();
    holder->setPosition({100.f, 50.f});
    holder->addChild(Menu::create(button));
    scene->addChild(holder);

    struct Case {
        Vec2 point;
        bool hits;
    } cases[] = {
        {{300.f, 400.f}, true},   {{201.f, 388.f}, true},  {{399.f, 412.f}, true},
        {{199.f, 400.f}, false},  {{401.f, 400.f}, false}, {{300.f, 413.f}, false},
        {{300.f, 387.f}, false},  {{250.f, 375.f}, false},  // the unscaled picture would reach here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // The counter runs on through the loop, so each case is measured against the count before
        // its own tap. The three hits leave it at 3, which the checks after the turn build on.
        int before = presses;
        tap(c.point);
        EXPECT_EQ(presses - before, c.hits ? 1 : 0);
    }

    // Turned a quarter: the 200 × 25 strip stands upright.
    button->setRotation(90.f);
    // The upright strip covers x from 287.5 to 312.5 and y from 300 to 500. This point was far
    // above the flat strip and is now inside: the fourth press.
    tap({300.f, 490.f});
    EXPECT_EQ(presses, 4);
    // The reverse case: inside the flat strip, outside the upright one, so the count stays at 4.
    tap({390.f, 400.f});
    EXPECT_EQ(presses, 4);
}

TEST_F(MenuTest, PressedPictureShowsWhileTheTouchStaysOnTheItem) {
    int presses = 0;
    MenuItemImage* button = item("b", {100.f, 100.f}, &presses);
    scene->addChild(Menu::create(button));
    auto& d = eng::Director::instance();

    d.touchBegan(1, {100.f, 100.f});
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());

    d.touchMoved(1, {300.f, 300.f});  // off the item: back to normal
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    d.touchMoved(1, {110.f, 95.f});  // back on it
    EXPECT_TRUE(button->isSelected());
    d.touchEnded(1, {110.f, 95.f});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());

    // Ending off the item, or after a cancel, activates nothing.
    d.touchBegan(2, {100.f, 100.f});
    d.touchEnded(2, {300.f, 300.f});
    d.touchBegan(3, {100.f, 100.f});
    // The cancel comes at a point on the item, so it is the cancel and not the position that
    // prevents the press.
    d.touchCancelled(3, {100.f, 100.f});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->isSelected());
}

TEST_F(MenuTest, ActivatesOnlyTheItemTheTouchBeganOn) {
    int left = 0, right = 0;
    // The items cover x from 50 to 150 and from 250 to 350, so the move below leaves one
    // completely and lands in the middle of the other.
    scene->addChild(Menu::create(item("l", {100.f, 100.f}, &left), item("r", {300.f, 100.f}, &right)));
    auto& d = eng::Director::instance();
    d.touchBegan(1, {100.f, 100.f});
    d.touchMoved(1, {300.f, 100.f});
    d.touchEnded(1, {300.f, 100.f});
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    // A fresh tap proves that the right item does work, so the zero above came from where the
    // touch began.
    tap({300.f, 100.f});
    EXPECT_EQ(right, 1);
}

TEST_F(MenuTest, SwallowsTouchesOnItemsAndPassesTheRestOn) {
    int presses = 0;
    scene->addChild(Menu::create(item("b", {100.f, 100.f}, &presses)));
    Catcher below(true);
    addCatcher(below, 0, true);

    tap({100.f, 100.f});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(below.began, 0);  // swallowed

    tap({400.f, 400.f});  // no item there: the menu leaves it alone
    EXPECT_EQ(below.began, 1);
    EXPECT_EQ(below.ended, 1);
}

TEST_F(MenuTest, HandlerPriorityDecidesWhoSeesTheTouchFirst) {
    int presses = 0;
    Menu* menu = Menu::create(item("b", {100.f, 100.f}, &presses));
    EXPECT_EQ(menu->getHandlerPriority(), -128);
    scene->addChild(menu);
    // A popup's catch-all that claims and swallows everything, one step earlier.
    Catcher popup(true);
    addCatcher(popup, -129, true);

    tap({100.f, 100.f});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(popup.began, 1);

    // Takes effect while the menu is registered: the next tap reaches the button first and is
    // swallowed, so popup.began stays at 1. A tap beside the button is declined by the menu and
    // still falls through to the popup.
    menu->setHandlerPriority(-130);  // the buttons of the popup go first
    tap({100.f, 100.f});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(popup.began, 1);
    tap({400.f, 400.f});
    EXPECT_EQ(popup.began, 2);

    // The priority set before entering the stage is the one it registers with.
    menu->removeFromParentAndCleanup(false);
    scene->addChild(menu);
    tap({100.f, 100.f});
    EXPECT_EQ(presses, 2);
}

TEST_F(MenuTest, DisabledMenusAndItemsIgnoreTouches) {
    int a = 0, b = 0;
    MenuItemImage* first = item("a", {100.f, 100.f}, &a);
    MenuItemImage* second = item("b", {300.f, 100.f}, &b);
    Menu* menu = Menu::create(first, second);
    scene->addChild(menu);
    Catcher below(true);
    addCatcher(below, 0, true);

    first->setEnabled(false);
    tap({100.f, 100.f});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(below.began, 1);  // a disabled item does not swallow
    first->activate();          // nor can code press it
    EXPECT_EQ(a, 0);

    menu->setEnabled(false);
    // The second item is itself enabled here, so only the menu's own flag stops the press and lets
    // the touch through to the catcher.
    tap({300.f, 100.f});
    EXPECT_EQ(b, 0);
    EXPECT_EQ(below.began, 2);

    // Disabled while held down: the release does nothing.
    menu->setEnabled(true);
    auto& d = eng::Director::instance();
    d.touchBegan(1, {300.f, 100.f});
    second->setEnabled(false);
    d.touchEnded(1, {300.f, 100.f});
    EXPECT_EQ(b, 0);
    // Enabled again so that the second half tests the menu's flag alone: the press begins normally
    // and the menu is switched off before the release.
    second->setEnabled(true);
    d.touchBegan(2, {300.f, 100.f});
    menu->setEnabled(false);
    d.touchEnded(2, {300.f, 100.f});
    EXPECT_EQ(b, 0);
}

TEST_F(MenuTest, ToggleSwitchesBetweenItsTwoFaces) {
    // The faces get no callbacks of their own; the toggle's callback is the one that reports a
    // tap.
    MenuItemImage* on = MenuItemImage::create("up.png", "up.png", nullptr);
    MenuItemImage* off = MenuItemImage::create("down.png", "down.png", nullptr);
    std::vector<int> seen;
    eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(
        [&seen](eng::Ref* sender) { seen.push_back(static_cast<eng::MenuItemToggle*>(sender)->getSelectedIndex()); },
        on, off);
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition({100.f, 100.f});
    scene->addChild(Menu::create(toggle));
    EXPECT_EQ(toggle->getSelectedIndex(), 0);
    EXPECT_EQ(toggle->getSelectedItem(), on);

    tap({100.f, 100.f});
    tap({100.f, 100.f});
    tap({100.f, 100.f});
    // The face changes before the callback runs, so the first tap from index 0 already reports 1.
    // Three taps give 1, 0, 1 and end on the second face.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);  // only the shown face is in the tree

    // The index is 1 at this point, so this is a real change, and seen still holds its three
    // entries afterwards.
    toggle->setSelectedIndex(0);  // code sets the face without a callback
    toggle->setSelectedIndex(5);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(eng::MenuItemToggle::createWithItems(nullptr, {}), nullptr);
}

TEST_F(MenuTest, FindByNameListsPressableItemsTopMostFirst) {
    int under = 0, over = 0, hidden = 0, disabled = 0;
    MenuItemImage* low = item("go", {100.f, 100.f}, &under);
    MenuItemImage* high = item("go", {100.f, 100.f}, &over);
    MenuItemImage* invisible = item("go", {100.f, 100.f}, &hidden);
    MenuItemImage* off = item("go", {100.f, 100.f}, &disabled);
    invisible->setVisible(false);
    off->setEnabled(false);
    Menu* screenMenu = Menu::create(low, invisible, off);
    eng::Node* popup = eng::Node::create();
    popup->addChild(Menu::create(high));
    // The popup is added first but with the higher z order, 4 against 2, so the expected order
    // must come from z and not from the order of adding.
    scene->addChild(popup, 4);
    scene->addChild(screenMenu, 2);

    std::vector<MenuItem*> found = eng::findMenuItemsByName(scene, "go");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], high);
    EXPECT_EQ(found[1], low);
    EXPECT_TRUE(eng::findMenuItemsByName(scene, "stop").empty());
    EXPECT_TRUE(eng::findMenuItemsByName(nullptr, "go").empty());

    // Presses just the first match, the top-most one, though the lower item is pressable too.
    EXPECT_TRUE(eng::pressMenuItemByName(scene, "go"));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // Neither item is changed itself: a hidden ancestor rules out one, and a disabled menu the
    // other.
    popup->setVisible(false);  // the popup's menu is no longer pressable
    screenMenu->setEnabled(false);
    EXPECT_TRUE(eng::findMenuItemsByName(scene, "go").empty());
    EXPECT_FALSE(eng::pressMenuItemByName(scene, "go"));
}

TEST_F(MenuTest, MenuLeavingTheStageUnregisters) {
    int presses = 0;
    Menu* menu = Menu::create(item("b", {100.f, 100.f}, &presses));
    scene->addChild(menu);
    EXPECT_TRUE(dispatcher()->isRegistered(menu));
    // Removal drops the parent's reference. This extra one keeps the menu alive for the checks
    // that follow and is given back at the end.
    menu->retain();
    menu->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(menu));
    tap({100.f, 100.f});
    EXPECT_EQ(presses, 0);
    menu->release();
}

TEST_F(MenuTest, MenuRemovedWhileHeldForgetsThePress) {
    int presses = 0;
    MenuItemImage* button = item("b", {100.f, 100.f}, &presses);
    Menu* menu = Menu::create(button);
    scene->addChild(menu);
    auto& d = eng::Director::instance();
    d.touchBegan(1, {100.f, 100.f});
    // Stops the test if the press never took hold, since the check after the removal would then
    // pass without proving anything.
    ASSERT_TRUE(button->isSelected());
    menu->retain();
    menu->removeFromParent();
    EXPECT_FALSE(button->isSelected());
    d.touchEnded(1, {100.f, 100.f});
    EXPECT_EQ(presses, 0);
    // Back on stage it works again, with a fresh touch.
    scene->addChild(menu);
    // Safe to give back only now, because the scene holds the menu again.
    menu->release();
    tap({100.f, 100.f}, 2);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    Menu* menu = nullptr;
    int presses = 0;
    // Captures menu by reference because the item has to exist before the menu that holds it; the
    // pointer is filled in before the first tap. The removal happens while the touch is still
    // being handled.
    MenuItemImage* close = MenuItemImage::create("up.png", "down.png", [&](eng::Ref*) {
        ++presses;
        menu->removeFromParent();
    });
    close->setPosition({100.f, 100.f});
    menu = Menu::create(close);
    scene->addChild(menu);
    tap({100.f, 100.f});
    EXPECT_EQ(presses, 1);
    eng::Director::instance().drawFrame(1.f / 60.f);  // frees the menu
    tap({100.f, 100.f});
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, ImagesComeFromSpriteFramesOrFilesAndMissingOnesAreReported) {
    // Knows a single file name and returns null for others, so a picture that is neither a sprite
    // frame nor this file counts as missing.
    eng::TextureCache::instance().setImageLoader([](const std::string& name) -> eng::Texture* {
        if (name != "btns/sound_on.png") return nullptr;
        return eng::TextureCache::instance().addTexture(name, 64, 32);
    });
    MenuItemImage* fromFile = MenuItemImage::create("btns/sound_on.png", "btns/sound_on.png", nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_FLOAT_EQ(fromFile->getContentSize().width, 64.f);
    MenuItemImage* fromFrame = MenuItemImage::create("up.png", "", nullptr);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_FLOAT_EQ(fromFrame->getContentSize().width, 100.f);
    EXPECT_EQ(fromFrame->getSelectedImage(), nullptr);  // pressed look falls back to normal

    std::vector<std::string> lines;
    int id = eng::addLogListener([&lines](const std::string& line) { lines.push_back(line); });
    // A missing normal picture fails the whole item, even though the pressed one exists.
    EXPECT_EQ(MenuItemImage::create("nothing.png", "down.png", nullptr), nullptr);
    // This variant accepts sprite frame names only: the same name loaded as a file above, yet here
    // it gives null.
    EXPECT_EQ(MenuItemImage::createWithSpriteFrameNames("btns/sound_on.png", "", nullptr), nullptr);
    // The listener writes to the local vector by reference, so it must be gone before the test
    // returns.
    eng::removeLogListener(id);
    bool named = false;
    for (const std::string& line : lines) named = named || line.find("\"nothing.png\" not found") != std::string::npos;
    EXPECT_TRUE(named);
}
