/*
 * Builds the main menu on one scene armature whose named bones serve as layout boxes: menu items,
 * face buttons, gift boxes and mascots are all placed over them. Pictures and buttons are separate
 * nodes that share a bone name, so presses go through the menu while the armatures only play. The
 * daily reset has to settle the gift flag before the builders read it, and the armature has to
 * exist before its boxes are measured. Two scheduled checks then watch the stored gift flag and
 * the award flag and restyle the reward buttons when a popup changes them.
 */
#include "game/menus/MainSceneLayer.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/armature/Bone.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/Buylayer.h"
#include "game/menus/Helplayer.h"
#include "game/menus/NewGiftLayer.h"
#include "game/menus/Rolllayer.h"
#include "game/progress/UserDefaultEncrypt.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/ButtonLook.h"
#include "game/screens/HudBuilder.h"
#include "game/screens/LanguageArt.h"
#include "game/screens/MascotTrio.h"
#include "game/screens/TallLayout.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Motion.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/VisibleRect.h"

namespace {
const char* const kMusic = "music/music.mp3";
// The audio layer takes 0..1; full volume is what "sound on" means.
constexpr float kEffectsOnVolume = 1.0f;

struct Mascot {
    const char* box;
    int colourSlot;  // index into the drawn order c0..c4
    float speed;
    float rotation;
};
// Slots 0, 1 and 2 are used twice and 3 and 4 once, so the eight entries cover all five drawn
// colours.
const Mascot kMascots[8] = {
    {"btn_box_item1", 0, 0.4f, -8.f},  {"btn_box_item2", 1, 0.4f, -16.f}, {"btn_box_item3", 2, 0.4f, 16.f},
    {"btn_box_item4", 1, 0.25f, -5.f}, {"btn_box_item5", 0, 0.25f, -10.f}, {"btn_box_item6", 2, 0.25f, 8.f},
    {"btn_box_item7", 4, 0.25f, 16.f}, {"btn_box_item8", 3, 0.25f, -8.f},
};

// A frame missing from the cache is skipped, so a bone may hold fewer displays than were asked
// for.
void addFrame(eng::Bone* bone, const std::string& name, int index) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(name)) bone->addDisplay(frame, index);
}

// An index past the last display leaves the bone's current picture alone, which covers frames
// addFrame had to skip.
void showDisplay(eng::Bone* bone, int index) {
    if (bone && index < bone->getDisplayCount()) bone->changeDisplayByIndex(index, true);
}

UserDefaultEncrypt* store() { return UserDefaultEncrypt::sharedUserDefault(); }
}  // namespace

MainSceneLayer* MainSceneLayer::create() { return eng::createAutoreleased<MainSceneLayer>(); }

eng::Scene* MainSceneLayer::scene() {
    MainSceneLayer* layer = create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

namespace {
const char* const kBackground = "bg1.jpg";
const char* const kSoundOn = "btns/sound_on.png";
const char* const kSoundOff = "btns/sound_off.png";
}  // namespace

// Uses the same constants as init and buildMenu, so the list cannot drift from what the screen
// loads.
std::vector<std::string> MainSceneLayer::picturesOnOpening() { return {kBackground, kSoundOn, kSoundOff}; }

void MainSceneLayer::drawColourOrder(int out[5]) { MascotTrio::drawDistinctColours(out, 5); }

bool MainSceneLayer::init() {
    if (!eng::Layer::init()) return false;
    ViveRazeManager* progress = getViveRazeManager();

    addScreenBackground(this, kBackground, 0);
    // Must come before buildGiftBoxes and the gift offer below: both read the "isNewGiftPopup"
    // flag that this may clear.
    applyDailyReset();

    setTag(kTag);
    setTouchEnabled(true);
    // The draw and the mascots follow the wall clock, which the headless host fixes.
    srand48(static_cast<long>(eng::Clock::instance().seconds()));

    startMusic();
    PlatformInfo::hideBannerAd();
    PlatformInfo::loadAwardAd();
    // Gives the new visit its rewarded ad back; shopCallback and showShopLook both test this
    // value.
    progress->setAwardWatched(0);

    language_ = PlatformInfo::getLanguage();
    // The armature comes first because the builders after it measure its bones. The gift boxes
    // follow the menu because layOutRewardRow moves menu items as well as pictures.
    buildSceneArmature();
    buildMenu();
    buildFaceButtons();
    buildGiftBoxes();
    buildMascots();
    focus_.attach(this, this);
    focus_.startOn("btn_main_start_bg");

    const bool helpPending = store()->getBoolForKey("popuphelp", true);
    if (!helpPending && !store()->getBoolForKey("isNewGiftPopup", false)) {
        if (NewGiftLayer* gift = NewGiftLayer::create()) addChild(gift);
        click(newGift_);
    }

    // Runs once right away instead of waiting for the 2.5 second timer; the value passed is
    // ignored.
    tick(0.1f);
    schedule([this](float dt) { tick(dt); }, 2.5f, "newGiftCheck");
    // The ad is answered while the shop is up; the shop's look follows at once.
    schedule([this](float) { showShopLook(); }, 0.f, "shopLook");

    // The very first menu after an install stays quiet; the gift offers itself from the
    // second visit on.
    if (helpPending) store()->setBoolForKey("popuphelp", false);
    return true;
}

// A positive interval marks the first draw as open again and the gift as not taken; zero or less
// leaves both as they were. The last time is set on every visit, but only after the interval has
// been read.
void MainSceneLayer::applyDailyReset() {
    ViveRazeManager* progress = getViveRazeManager();
    if (progress->getTimeInterval() > 0) {
        store()->setIntegerForKey("isFirstDraw", 1);
        store()->setBoolForKey("isNewGiftPopup", false);
    }
    progress->setLastTime();
}

void MainSceneLayer::startMusic() {
    // Only while sound is on: a player who switched it off keeps the quiet across visits.
    if (getViveRazeManager()->getSoundEnable()) eng::Audio::instance().playBackgroundMusic(kMusic, true);
}

// The bones get their tall-frame places here, before the other builders measure them. The title's
// shift comes to 0.8 * 0.5 = 0.4 of the extra height, so 200 extra units move it by 80.
void MainSceneLayer::buildSceneArmature() {
    scene_ = eng::Armature::create("scene_main");
    if (!scene_) return;
    scene_->setPosition(VisibleRect::center());
    scene_->getAnimation()->setSpeedScale(0.4f);
    playForShow(scene_, "mainscene");
    addLanguageDisplays(scene_, "tessel", "sprites-tessel.png", "sprites-tessel_2.png", language_);
    addLanguageDisplays(scene_, "btn_main_start_word", "sprites-btn_main_start_word.png",
                        "sprites-btn_main_start_word_2.png", language_);
    addLanguageDisplays(scene_, "btn_main_time_word", "sprites-btn_main_time_word.png",
                        "sprites-btn_main_time_word_2.png", language_);
    addLanguageDisplays(scene_, "btn_main_step_word", "sprites-btn_main_step_word.png",
                        "sprites-btn_main_step_word_2.png", language_);
    // A tall frame: the sound, help and close buttons stay at the top edge, the rest keeps
    // its order and spreads over the height.
    spreadOverTallFrame(scene_, {"box_effect", "box_help", "box_close"});
    // The title stays near the buttons over it, so a one-line title leaves no sky between.
    if (eng::Bone* title = scene_->getBone("tessel"))
        title->setLayoutShift({0.f, 0.8f * extraHeight(VisibleRect::getVisibleRect()) * 0.5f});
    addChild(scene_);
    keep(scene_);
}

void MainSceneLayer::buildMenu() {
    std::vector<eng::MenuItem*> items;

    const eng::Rect effectBox = boneBox(scene_, "box_effect");
    // Neither picture has a callback of its own; the toggle around them carries the one handler.
    // Their order fixes the indices: 0 is sound on, 1 is sound off.
    eng::MenuItem* on = eng::MenuItemImage::create(kSoundOn, kSoundOn, nullptr);
    eng::MenuItem* off = eng::MenuItemImage::create(kSoundOff, kSoundOff, nullptr);
    toggle_ = eng::MenuItemToggle::create([this](eng::Ref*) { musicCallback(); }, on, off);
    if (toggle_) {
        toggle_->setName("box_effect");
        // The picture tells the truth about the sound, also after a visit to a game.
        toggle_->setSelectedIndex(getViveRazeManager()->getSoundEnable() ? 0 : 1);
        fitNodeToBox(toggle_, effectBox);
        items.push_back(toggle_);
    }

    struct Button {
        const char* bone;
        void (MainSceneLayer::*press)();
    };
    // Mind the crossed names in the last row: the bone "btn_box_draw" carries the daily gift's
    // button and "btn_box_gift" the lucky draw's. buildGiftBoxes and layOutRewardRow pair them the
    // same way, so a change here has to be made there too.
    const Button buttons[] = {
        {"box_help", &MainSceneLayer::tipCallback},          {"btn_main_start_bg", &MainSceneLayer::startCallback},
        {"btn_main_start_bg2", &MainSceneLayer::timeCallback}, {"btn_main_start_bg3", &MainSceneLayer::stepCallback},
        {"btn_box_shop", &MainSceneLayer::shopCallback},     {"box_close", &MainSceneLayer::exitgame},
        {"btn_box_draw", &MainSceneLayer::giftCallback},     {"btn_box_gift", &MainSceneLayer::rollCallback},
    };
    for (const Button& button : buttons) {
        // Copied so the lambda holds the member pointer itself; the table and the loop reference
        // are gone by the time a button is pressed.
        auto press = button.press;
        if (eng::MenuItem* item =
                makeBoneBoxButton(boneBox(scene_, button.bone), button.bone, [this, press] { (this->*press)(); }))
            items.push_back(item);
    }
    menu_ = eng::Menu::createWithArray(items);
    if (!menu_) return;
    // The items are already fitted to boxes in this layer's coordinates, so a menu placed off the
    // origin would shift every button away from its picture.
    menu_->setPosition({0.f, 0.f});
    addChild(menu_);
}

void MainSceneLayer::buildFaceButtons() {
    // The help face is an eighth picture on the round button, after the seven shared ones.
    help_ = makeFaceButtonArmature(boneBox(scene_, "box_help"), kFaceClose);
    if (help_) {
        // The armature was made with the close face, and that face stays if the help frame is
        // missing, because showDisplay then refuses index 7.
        if (eng::Bone* bone = help_->getBone("btn_bomb")) {
            addFrame(bone, "sprites-help.png", 7);
            showDisplay(bone, 7);
        }
        addChild(help_);
        keep(help_);
    }
    close_ = makeFaceButtonArmature(boneBox(scene_, "box_close"), kFaceClose);
    if (close_) {
        addChild(close_);
        keep(close_);
    }
}

// `shown` picks the box and the word together, as both bones get their frames in the same order: 0
// draw, 1 new gift, 2 shop. With 2 and a language other than "zh", the box shows
// sprites-gift_box_bone_shop.png and the word sprites-main_word_shop_2.png. Returns null without
// the art; click and layOutRewardRow accept that.
eng::Armature* MainSceneLayer::addGiftBox(const eng::Rect& box, int shown) {
    eng::Armature* gift = eng::Armature::create("arma_gift");
    if (!gift) return nullptr;
    if (eng::Bone* bone = gift->getBone("gift_box_bone")) {
        addFrame(bone, "sprites-everydaygiftbox.png", 0);
        addFrame(bone, "sprites-gift_box_bone.png", 1);
        addFrame(bone, "sprites-gift_box_bone_shop.png", 2);
        showDisplay(bone, shown);
    }
    if (eng::Bone* bone = gift->getBone("main_word_newgift")) {
        const std::string suffix = language_ == "zh" ? ".png" : "_2.png";
        addFrame(bone, "sprites-main_word_draw" + suffix, 0);
        addFrame(bone, "sprites-main_word_newgift" + suffix, 1);
        addFrame(bone, "sprites-main_word_shop" + suffix, 2);
        showDisplay(bone, shown);
    }
    gift->setPosition({box.midX(), box.midY()});
    // Each axis is scaled by itself, and an axis with no size keeps its scale instead of dividing
    // by zero. A box 150 wide over art 100 wide gives 1.5.
    const eng::Size size = gift->getContentSize();
    // A hair shorter than the box so the box's own frame stays visible under the lid.
    if (size.width > 0.f) gift->setScaleX(box.size.width / size.width);
    if (size.height > 0.f) gift->setScaleY(box.size.height / size.height * 0.98f);
    gift->getAnimation()->setSpeedScale(0.5f);
    playForShow(gift, "appear1");
    addChild(gift);
    keep(gift);
    return gift;
}

void MainSceneLayer::buildGiftBoxes() {
    const bool giftTaken = store()->getBoolForKey("isNewGiftPopup", false);
    if (!giftTaken) newGift_ = addGiftBox(boneBox(scene_, "btn_box_draw"), 1);
    draw_ = addGiftBox(boneBox(scene_, "btn_box_gift"), 0);
    shop_ = addGiftBox(boneBox(scene_, "btn_box_shop"), 2);
    // The gift was taken before this menu was built, so the two boxes are placed without a slide.
    // rewardRowClosed_ then keeps tick from laying the row out again.
    if (giftTaken) layOutRewardRow(false);
}

void MainSceneLayer::buildMascots() {
    // Has to run before the loop: each mascot looks its colour up in colours_ through its slot.
    drawColourOrder(colours_);
    for (const Mascot& mascot : kMascots) {
        eng::Armature* candy = eng::Armature::create("arma_candy");
        if (!candy) continue;
        MascotTrio::dress(candy, colours_[mascot.colourSlot]);
        fitNodeToBox(candy, boneBox(scene_, mascot.box));
        playForShow(candy, "normal");
        candy->getAnimation()->setSpeedScale(mascot.speed);
        candy->setRotation(mascot.rotation);
        addChild(candy);
        keep(candy);
    }
}

// Holds a counted reference besides the parent's and puts the armature on the list that
// onTouchEnded walks.
void MainSceneLayer::keep(eng::Armature* armature) {
    if (armature) armatures_.emplace_back(armature);
}

void MainSceneLayer::click(eng::Armature* armature) {
    if (armature) playForShow(armature, "click1");
}

// Idle until the gift flag is set, which can happen while the menu is up. The gift's picture turns
// transparent rather than being removed, so newGift_ stays valid for click. The row closes up
// once, and it slides only if this menu had a gift picture to begin with.
void MainSceneLayer::tick(float) {
    if (!store()->getBoolForKey("isNewGiftPopup", false)) return;
    if (newGift_) newGift_->setOpacity(0);
    if (!rewardRowClosed_) layOutRewardRow(newGift_ != nullptr);
}

void MainSceneLayer::layOutRewardRow(bool slide) {
    rewardRowClosed_ = true;
    const eng::Rect gift = boneBox(scene_, "btn_box_draw");
    struct Slot {
        const char* bone;
        eng::Armature* picture;
    } const slots[] = {{"btn_box_shop", shop_}, {"btn_box_gift", draw_}};
    for (const Slot& slot : slots) {
        // Measured from the bone, not from where the nodes stand now. With centres at 100, 300 and
        // 500 and the gift in the middle, the shop shifts by (300 - 100) * 0.5 = 100 to 200, and
        // the draw by -100 to 400.
        const eng::Rect box = boneBox(scene_, slot.bone);
        // Half-way towards the gift's place: two buttons spread over the row of three.
        const float shift = (gift.midX() - box.midX()) * 0.5f;
        eng::Node* item = menu_ ? menu_->getChildByName(slot.bone) : nullptr;
        // Picture and button have to move by the same amount, or taps would land beside the
        // picture. Each keeps its own height, and either may be null.
        for (eng::Node* node : {static_cast<eng::Node*>(slot.picture), item}) {
            if (!node) continue;
            const eng::Vec2 to{box.midX() + shift, node->getPosition().y};
            if (slide && !reducedMotion()) node->runAction(eng::EaseSineOut::create(eng::MoveTo::create(0.3f, to)));
            else node->setPosition(to);
        }
    }
    // The gift's button stays in the menu and does nothing; it narrows to the gap the other
    // two leave, so it never takes a tap meant for them, and the keys pass it by.
    focus_.leaveOut("btn_box_draw");
    eng::Node* item = menu_ ? menu_->getChildByName("btn_box_draw") : nullptr;
    const float width = item ? item->getContentSize().width : 0.f;
    // Makes the button a quarter as wide as the gift's box: for a box of 160 and an item 200 wide
    // the scale is 40 / 200 = 0.2. A missing item counts as width 0, so the test guards the
    // pointer as well as the division.
    if (width > 0.f) item->setScaleX(gift.size.width * 0.25f / width);
}

// Reads the same value that makes shopCallback return early, so the look follows what a press will
// do.
void MainSceneLayer::showShopLook() { showButtonEnabled(shop_, getViveRazeManager()->getAwardWatched() == 0); }

void MainSceneLayer::onTouchEnded(eng::Touch* touch) {
    // armatureClicked is virtual and runs inside this loop, so an override must not add to or drop
    // from armatures_. The vector it is given lives only for that call.
    for (const auto& armature : armatures_) {
        std::vector<eng::Bone*> bones = getBoneArray(armature.get(), touch->getLocation());
        if (!bones.empty()) armatureClicked(&bones);
    }
}

bool MainSceneLayer::armatureClicked(const std::vector<eng::Bone*>* bones) {
    return bones && !bones->empty();
}

void MainSceneLayer::musicCallback() {
    ViveRazeManager* progress = getViveRazeManager();
    auto& audio = eng::Audio::instance();
    // The tune is paused rather than stopped, so switching back on resumes it, while effects are
    // silenced through their volume. The stored setting changes along with the audio, and
    // startMusic reads it on the next visit.
    if (progress->getSoundEnable()) {
        progress->setSoundEnable(false);
        audio.pauseBackgroundMusic();
        audio.setEffectsVolume(0.f);
    } else {
        progress->setSoundEnable(true);
        // A menu built while the sound was off never started the tune.
        if (audio.currentMusic().empty()) audio.playBackgroundMusic(kMusic, true);
        else audio.resumeBackgroundMusic();
        audio.setEffectsVolume(kEffectsOnVolume);
    }
    // Set from the stored setting, so the picture is right whatever index the toggle had before,
    // also when this is not called by a press.
    if (toggle_) toggle_->setSelectedIndex(progress->getSoundEnable() ? 0 : 1);
}

void MainSceneLayer::tipCallback() {
    click(help_);
    // Quiets only this layer's own bone hit test; the buttons get their touches through the menu.
    setTouchEnabled(false);
    if (Helplayer* help = Helplayer::create()) addChild(help);
}

void MainSceneLayer::startCallback() { navigator().classic(); }

void MainSceneLayer::timeCallback() { navigator().time(); }

void MainSceneLayer::stepCallback() { navigator().step(); }

void MainSceneLayer::shopCallback() {
    click(shop_);
    // The box has already played its click by now; once the visit's ad is spent, nothing more
    // follows.
    if (getViveRazeManager()->getAwardWatched()) return;
    // Any opener other than ContinueOffer makes the shop close in place, which leaves this menu
    // where it was.
    navigator().shop(this, ShopOpener::Plus);
}

void MainSceneLayer::exitgame() {
    click(close_);
    PlatformInfo::mobileexitgame();
}

void MainSceneLayer::giftCallback() {
    // The button outlives the gift, so each press has to ask. This also covers the time between
    // taking the gift and the next tick, up to 2.5 seconds, when the button still has its full
    // width.
    if (store()->getBoolForKey("isNewGiftPopup", false)) return;
    if (NewGiftLayer* gift = NewGiftLayer::create()) addChild(gift);
    click(newGift_);
}

void MainSceneLayer::rollCallback() {
    // Unlike the gift, the draw has no check here: each press opens the page, whether or not
    // today's draw was used.
    if (Rolllayer* roll = Rolllayer::create()) addChild(roll);
    click(draw_);
}
