/*
 * Builds the HUD of a game screen, then hands over in stages. The labels are placed on boxes
 * measured from the bars, the intro brings the top bar in, and completion adds the buttons, items
 * and mascots that need the settled bars. The board is created last, after the banner, so code
 * that reaches it checks for null first. From then on the frame update runs the board, the hover
 * preview and the speech, while touches and the Enter or Space key end in the same board click.
 * The touch flag is the common gate for keys, preview and speech.
 */
#include "game/screens/GameScreen.h"

#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFinder.h"
#include "game/access/Accessibility.h"
#include "game/access/Spoken.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoneBox.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/HudBuilder.h"
#include "game/screens/LanguageArt.h"
#include "game/screens/TextFit.h"
#include "game/shell/DesignFit.h"
#include "game/shell/Motion.h"
#include "game/shell/Navigator.h"
#include "game/shell/PlatformInfo.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/VisibleRect.h"

GameScreen::~GameScreen() {
    // The board takes its pieces off this layer; it goes while the children still exist.
    board_ = nullptr;
    // This drops the counted reference. The raw pointer to the same object is cleared first, so
    // code reached during the release finds no board, as before one was built.
    boardNode_.reset();
}

// False only when the layer itself fails. A bar that cannot be made stays null and the rest goes
// on. The order matters: the language before the bars that show it, the bars before their boxes,
// the boxes before the labels laid over them.
bool GameScreen::initGameScreen(const Art& art) {
    if (!eng::Layer::init()) return false;
    setTag(kTag);
    eng::Audio::instance().playEffect("music/readygo.mp3");
    // Off until OnOpenTouch: there is no board to tap yet, and the keys, the preview and the
    // speech read this same flag.
    setTouchEnabled(false);

    addScreenBackground(this, "bg2.jpg", 0);

    language_ = PlatformInfo::getLanguage();
    languageFont_ = language_ + "/font1.fnt";
    PlatformInfo::hideBannerAd();
    PlatformInfo::loadAwardAd();
    getViveRazeManager()->setAwardWatched(0);
    items_.loadCurrency();

    top_ = addTopBar(this, "scene_block_up", 2);
    if (top_) {
        addLanguageDisplays(top_, art.wordBone, art.chineseWord, art.otherWord, language_);
        // The list takes its own reference to the bar. onTouchEnded walks it for the hit test, and
        // the item bar and mascots are handed it later.
        armatures_.emplace_back(top_);
    }
    bottom_ = addBottomBar(this, "scene_block_down", 2, &barScale_);
    if (bottom_) armatures_.emplace_back(bottom_);

    tips_.load(language_);
    // Measured before playIntro starts the bar moving: rideWithTopBar takes these as the resting
    // places and adds the bar's offset to them.
    boxes_.bestscore = boneBox(top_, "box_bestscore");
    boxes_.score = boneBox(top_, "box_score");
    boxes_.target = boneBox(top_, "box_target");
    boxes_.starnum = boneBox(top_, "box_starnum");

    // The game's random numbers follow the wall clock, which the headless host fixes.
    srand48(static_cast<long>(eng::Clock::instance().seconds()));

    targetLabelName_ = art.targetLabel;
    bestLabel_ = addLabelOverBox(this, "yellow_num.fnt", boxes_.bestscore, 1.f, 3, "best");
    targetLabel_ = addLabelOverBox(this, "yellow_num.fnt", boxes_.target, 1.f, 3, targetLabelName_);
    addNumberLabels();
    scoreLabel_ = addLabelOverBox(this, "white_num.fnt", boxes_.score, 1.2f, 3, "score");
    // Made here, in the white numbers' run, and showing the balance before the bar is in.
    items_.buildCurrencyLabel(this, boxes_.starnum, freshStart());
    // On record before presetNumbers runs below, because presetNumber looks up the box here to fit
    // its digits.
    keepsNumberInBox(bestLabel_, boxes_.bestscore);
    keepsNumberInBox(targetLabel_, boxes_.target);
    keepsNumberInBox(scoreLabel_, boxes_.score);
    const eng::Rect visible = VisibleRect::getVisibleRect();
    // Under the score box as at 2:3, which in a taller frame is the same place over the board.
    const float infoY = boxes_.score.midY() - 2.f * boxes_.score.size.height - extraHeight(visible);
    infoLine_ = addLabelAt(this, languageFont_, {visible.midX(), infoY}, 0.8f, 3, "info");
    addLineLabels();

    // Filled after infoLine_ and the score box exist. The tips go by address, which holds because
    // tips_ is declared before effects_ and so is destroyed after it.
    ScoreEffects::Parts parts;
    parts.screen = this;
    parts.infoLine = infoLine_;
    parts.tips = &tips_;
    parts.scoreBox = boxes_.score;
    parts.language = language_;
    effects_.setParts(parts);
    effects_.buildParticleBatches();
    hover_.attach(this, &effects_);
    // Over the pieces and their rims, under the bars and popups.
    cursor_.attach(this, 1, this, [this] { return board_ != nullptr; });

    // The hooks capture this screen and look at board_ when called, not now, so they can be set
    // long before the board is built.
    ItemBar::Hooks hooks;
    hooks.displayInfo = [this](ItemHint type) { displayInfo(type); };
    hooks.hintDone = [this](ItemHint type) { effects_.clearItemHint(type); };
    hooks.refreshBoard = [this] {
        if (board_) board_->OnItemRefresh();
    };
    hooks.openShop = [this](ShopOpener opener) { navigator().shop(this, opener); };
    hooks.openPainter = [this](int row, int col, StarColor colour) { displayPainting(row, col, colour); };
    // Item records of every mode carry the classic scene name and level: the collector
    // reads them that way.
    hooks.analyticsScene = "GameScene";
    items_.setHooks(std::move(hooks));
    // Left to the end, when the labels and their boxes are all in place.
    presetNumbers();
    buildGoalPanel();
    return true;
}

// The text goes in before the scale is worked out, so the fit is for the new digits. A label
// without a recorded box gets the text and keeps its scale.
void GameScreen::presetNumber(eng::Label* label, int value) {
    if (!label) return;
    label->setString(std::to_string(value));
    for (const auto& [numberLabel, box] : numberBoxes_)
        if (numberLabel == label) label->setScale(numberScaleInBox(label, box, label->getScale()));
}

// Moves the numbers by the bar bone's distance from its rest pose, in screen units. With the bone
// 300 above rest and a bar scale of 0.5, each number stands 150 above the middle of its box.
void GameScreen::rideWithTopBar() {
    eng::Bone* bar = top_ ? top_->getBone("bg_top") : nullptr;
    const eng::BoneData* rest = nullptr;
    if (bar && top_->getArmatureData()) {
        // The index is negative when the armature has no such bone, so it is tested before it is
        // used as an array position. Without a rest pose the offset is 0.
        const int index = top_->getArmatureData()->boneIndex("bg_top");
        if (index >= 0) rest = &top_->getArmatureData()->bones[static_cast<std::size_t>(index)];
    }
    // Once completed_ is set the offset is 0, so the last pass puts the numbers exactly on their
    // boxes before the schedule ends itself below.
    const float dy = bar && rest && !completed_ ? (bar->getPose().y - rest->rest.y) * top_->getScaleY() : 0.f;
    for (const auto& [label, box] : numberBoxes_)
        if (label) label->setPositionY(box.midY() + dy);
    // The currency label belongs to the item bar and is not among numberBoxes_, so it is moved
    // separately.
    if (eng::Label* currency = items_.currencyLabel()) currency->setPositionY(boxes_.starnum.midY() + dy);
    if (completed_) unschedule("rideWithTopBar");
}

void GameScreen::buildGoalPanel() {
    // The band a tall frame adds: clear of the mascots' heads below and tucked under the
    // bar's scalloped hem above.
    const eng::Rect band = tallBand(top_);
    // No height means the frame adds no band, and the screen then goes without the panel.
    if (band.size.height <= 0.f) return;
    const GoalPanel::Texts texts = goalTexts();
    goal_.build(this, band.minY() + 24.f, band.maxY() + 12.f, languageFont_, texts, true);
    if (!goal_.built()) return;
    // Shown once now, then refreshed every frame. The panel skips text that has not changed, so
    // the repeated call does not lay the labels out again.
    goal_.show(goalValues());
    schedule([this](float) { goal_.show(goalValues()); }, 0.f, "goal");
}

bool GameScreen::playIntro(const char* movement) {
    // The lambda is called on the spot, and only when top_ is set, so it can use the bar without a
    // check of its own.
    const bool canWait = top_ && [this, movement] {
        for (const std::string& name : top_->getAnimation()->getMovementNames())
            if (name == movement) return true;
        return false;
    }();
    if (!canWait) {
        // Waiting for a movement the art does not have would leave the screen without a way on.
        eng::logLine("game screen: no \"%s\" on the top bar; the game starts without its intro", movement);
        return false;
    }
    // Kept as a string because the event callback compares it with the finished movement's id long
    // after this call has returned.
    introMovement_ = movement;
    playForShow(top_, movement);
    schedule([this](float) { rideWithTopBar(); }, 0.f, "rideWithTopBar");
    // Run once by hand as well, so the numbers leave their resting places at once instead of
    // waiting for the first scheduled call.
    rideWithTopBar();
    // Other movements of the bar also report here, hence the test of the id. The completed_ flag,
    // set in completeHud, keeps a repeated report from completing the screen again.
    top_->setMovementEventCallFunc([this](eng::Armature*, eng::MovementEventType type, const std::string& id) {
        if (type == eng::MovementEventType::Complete && id == introMovement_ && !completed_) completeScreen();
    });
    return true;
}

// Setting completed_ first ends the ride with the top bar. The remaining boxes are measured next,
// because buildMenu and the item bar below take their places from them.
void GameScreen::completeHud(bool freshLevel) {
    completed_ = true;
    boxes_.add = boneBox(top_, "btn_add");
    boxes_.bomb = boneBox(bottom_, "box_bomb");
    boxes_.brush = boneBox(bottom_, "box_brush");
    boxes_.refresh = boneBox(bottom_, "box_refresh");
    boxes_.lightning = boneBox(bottom_, "box_lightning");
    boxes_.pause = boneBox(top_, "box_pause");

    buildMenu();
    ItemBar::Boxes itemBoxes{boxes_.bomb, boxes_.brush, boxes_.refresh, boxes_.lightning, boxes_.pause,
                             boxes_.starnum};
    items_.setPlusButton(top_ ? top_->getBone("btn_add") : nullptr);
    items_.build(this, itemBoxes, freshLevel, armatures_);
    // Built before the info line's room is set, since that room ends at the mascots' left edge.
    mascots_.build(this, barScale_, armatures_);
    // The line keeps to the room left of the mascots (and right of the stage-clear badge
    // once that shows).
    effects_.setInfoRoom(infoLineRoom(top_, 0.f, mascots_.leftEdge()));
    items_.disarmAll();
}

void GameScreen::buildMenu() {
    struct Button {
        eng::Rect rect;
        const char* name;
        void (GameScreen::*press)();
    };
    // These names are also what pressButton searches for, so a changed name must change there too.
    // A member pointer to the virtual pauseCallback still calls the mode's own override.
    const Button buttons[] = {
        {boxes_.add, "btn_add", &GameScreen::plusCallback},
        {boxes_.bomb, "box_bomb", &GameScreen::bombCallback},
        {boxes_.brush, "box_brush", &GameScreen::paintCallback},
        {boxes_.lightning, "box_lightning", &GameScreen::lightningCallback},
        {boxes_.refresh, "box_refresh", &GameScreen::rainbowCallback},
        {boxes_.pause, "box_pause", &GameScreen::pauseCallback},
    };
    std::vector<eng::MenuItem*> items;
    for (const Button& button : buttons) {
        // Copied out of the table because the table is local to this function, while the button's
        // callback lives on.
        auto press = button.press;
        // A button that cannot be made is left out and the others still work.
        if (eng::MenuItem* item = makeBoneBoxButton(button.rect, button.name, [this, press] { (this->*press)(); }))
            items.push_back(item);
    }
    menu_ = eng::Menu::createWithArray(items);
    if (!menu_) return;
    menu_->setPosition({0.f, 0.f});
    addChild(menu_, 2);
    // The buttons stay dead until OnOpenTouch turns them on together with the board's touch.
    menu_->setEnabled(false);
}

void GameScreen::showBanner(const std::string& upper, const std::string& lower, const char* upperName,
                            const char* lowerName) {
    const eng::Rect visible = VisibleRect::getVisibleRect();
    const std::string* texts[2] = {&upper, &lower};
    const char* names[2] = {upperName, lowerName};
    for (int i = 0; i < 2; ++i) {
        eng::Label* line = eng::Label::createWithBMFont(languageFont_, *texts[i]);
        if (!line) continue;
        line->setName(names[i]);
        // A long level or target shrinks the line rather than letting it run off the screen.
        line->setScale(scaleToFit(line->getContentSize(), {visible.size.width - 48.f, visible.size.height}, 1.5f));
        // This size is before scaling. For a height of 40 the upper line stands 60 above the
        // middle of the screen and the lower one on it.
        const eng::Size size = line->getContentSize();
        const float y = i == 0 ? visible.midY() + 1.5f * size.height : visible.midY();
        addChild(line, 3);
        if (reducedMotion()) {
            // The line stands at the centre for as long as it would have shown there.
            line->setPosition({visible.midX(), y});
            // 2.6 s is the moving banner's whole run: 0.8 in, 1 waiting, 0.8 out. The captured
            // line is the node running the action, so the pointer holds while the action does.
            line->runAction(eng::Sequence::create(
                {eng::DelayTime::create(2.6f), eng::CallFunc::create([line] { line->setVisible(false); })}));
            continue;
        }
        line->setPosition({visible.maxX() + size.width, y});
        line->runAction(eng::Sequence::create({
            eng::EaseSineOut::create(eng::MoveTo::create(0.8f, {visible.midX(), y})),
            eng::DelayTime::create(1.f),
            eng::EaseSineIn::create(eng::MoveTo::create(0.8f, {visible.minX() - size.width, y})),
        }));
    }
}

// Null labels are skipped, and reduced motion leaves out the blinking but not the waiting.
void GameScreen::startAfterBanner(std::initializer_list<eng::Label*> blinking) {
    for (eng::Label* label : blinking)
        if (label && !reducedMotion()) label->runAction(eng::Blink::create(2.f, 8));
    // A banner from showBanner takes 2.6 s, so a wait of 3 s leaves 0.4 s before the board
    // appears.
    runAction(eng::Sequence::create({eng::CallFunc::create([this] { displayLevel(); }), eng::DelayTime::create(3.f),
                                     eng::CallFunc::create([this] { animationEvent2(); })}));
    candyMoveIn(true);
}

void GameScreen::animationEvent2() {
    // A second call must not build another board or start the schedules again. buildBoard sets
    // board_ through holdBoard, which is what this test relies on.
    if (board_) return;
    buildBoard();
    scheduleUpdate();
    schedule([this](float dt) { updateItems(dt); }, 1.0f, "updateItems");
}

// A label with a recorded box is fitted to it as it pulses, and the search ends at the first
// match. Any other label gets plain text and the pulse between the two given scales.
void GameScreen::showChangedNumber(eng::Label* label, int value, float peak, float rest) {
    if (!label) return;
    for (const auto& [numberLabel, box] : numberBoxes_)
        if (numberLabel == label) {
            showNumberInBox(label, value, box, peak, rest);
            return;
        }
    label->setString(std::to_string(value));
    pulseLabel(label, peak, rest, 0.04f);
}

void GameScreen::showSelectInfo(int count, unsigned points) {
    // Spoken before the check for the line, so a screen whose group line was not built still tells
    // the screen reader.
    if (count > 0) speakSelection(count, points);
    if (!infoLine_) return;
    if (count == 0) infoLine_->setString("");
    else effects_.displayScore(count, static_cast<int>(points));
}

void GameScreen::speakSelection(int count, unsigned points) {
    // The pieces are still in their cells as the group is taken: its colour, or Empty for an
    // item's pick of mixed colours.
    StarColor colour = StarColor::Empty;
    bool first = true;
    if (board_)
        for (const SelectStar& piece : board_->playing().selection()) {
            const StarColor here = board_->playing().grid().colour(piece.row, piece.col);
            // The first piece sets the colour and a different one turns it to Empty, where it
            // stays: blue, blue gives blue, while blue, red, blue gives Empty, because the last
            // blue no longer matches.
            colour = first || colour == here ? here : StarColor::Empty;
            first = false;
        }
    const Spoken& words = Spoken::words();
    Accessibility::instance().announce(
        words.line("popped", {words.candies(colour, count), std::to_string(points)}));
}

void GameScreen::speakWhenSettled() {
    // At rest: the board takes a tap and nothing moves (touch opens only then).
    if (!board_ || !isTouchEnabled() || !board_->playing().piecesStill()) return;
    // Asked before the standing is worked out. When it answers false, the standing is neither
    // built nor marked as said.
    if (!Accessibility::instance().boardSettled(this, board_->playing().grid())) return;
    const std::string standing = spokenStanding();
    // This runs every frame, so without the comparison the same sentence would be announced again
    // for as long as the board rests.
    if (standing.empty() || standing == lastStanding_) return;
    lastStanding_ = standing;
    Accessibility::instance().announce(standing);
}

void GameScreen::onExit() {
    // Tells the screen reader's side that this board is gone, since speakWhenSettled handed it
    // this screen's pointer. ifKept can give null, and then there is nothing to tell.
    if (Accessibility* access = Accessibility::ifKept()) access->boardGone(this);
    eng::Layer::onExit();
}

void GameScreen::OnOpenTouch() { setTouchAndMenu(this, menu_, true); }

void GameScreen::OnCloseTouch() { setTouchAndMenu(this, menu_, false); }

// Both arguments are the same object seen as two types: the node reference keeps it alive and the
// raw pointer reaches its board calls. A null node clears both, whatever the second argument is.
void GameScreen::holdBoard(eng::Node* node, PlayableBoard* board) {
    boardNode_ = node;
    board_ = node ? board : nullptr;
}

// The board moves first, so the preview and the speech see this frame's pieces and not the last
// one's.
void GameScreen::update(float dt) {
    if (board_) board_->onUpdate(dt);
    previewUnderPointer();
    speakWhenSettled();
}

// While keys are in use the cursor's cell stands in for the mouse, otherwise the resting pointer
// counts, if there is one. An armed item rules the preview out, because a tap would then use the
// item instead of popping the group.
void GameScreen::previewUnderPointer() {
    const auto& director = eng::Director::instance();
    const std::optional<eng::Vec2> pointer =
        director.keysInUse() ? std::optional<eng::Vec2>(cursor_.centre()) : director.getPointerHover();
    const bool clickable = pointer && board_ && isTouchEnabled() && openPopups(this).empty() &&
                           items_.armedName() == "none";
    // An empty group is passed on when no click is possible, so a group lit earlier does not stay
    // lit.
    const GroupUnder group = clickable ? board_->groupAt(*pointer) : GroupUnder{};
    hover_.show(group.cells, group.colour, group.points,
                [](int row, int col) { return BoardPlay::cellCentre(row, col); });
}

// The bottom bar's boxes, add and pause are empty rectangles until completeHud has measured them.
std::vector<std::pair<std::string, eng::Rect>> GameScreen::hudBoxes() const {
    return {{"best", boxes_.bestscore}, {targetLabelName_, boxes_.target}, {"score", boxes_.score},
            {"currency", boxes_.starnum}, {"add", boxes_.add},        {"bomb", boxes_.bomb},
            {"paint", boxes_.brush},      {"refresh", boxes_.refresh}, {"lightning", boxes_.lightning},
            {"pause", boxes_.pause}};
}

Json::Value GameScreen::hoverSection() {
    // The cast gives null for a screen of another kind and for no screen alike.
    auto* screen = dynamic_cast<GameScreen*>(currentScreen());
    if (!screen) return Json::Value::null;
    Json::Value out(Json::objectValue);
    out["cells"] = screen->hover_.shownCount();
    out["points"] = screen->hover_.shownPoints();
    return out;
}

bool GameScreen::onTouchBegan(eng::Touch* touch) {
    // The move is made as the finger goes down; lifting it adds nothing to the board's play.
    if (board_) board_->onClick(touch->getLocation());
    return true;
}

// With revealOnly the arrows neither move the cursor nor does Enter tap, since the player has not
// yet seen where it stands. The number keys and P do not depend on the cursor, so they act either
// way.
void GameScreen::onGameKey(GameKey key, bool revealOnly) {
    switch (key) {
        case GameKey::Left:
        case GameKey::Right:
        case GameKey::Up:
        case GameKey::Down:
            if (!revealOnly) cursor_.move(key);
            break;
        case GameKey::Enter:
        case GameKey::Space:
            // As a finger on that cell: only while the board would take a touch.
            if (!revealOnly && board_ && isTouchEnabled()) board_->onClick(cursor_.centre());
            break;
        case GameKey::One: pressButton("box_bomb"); break;
        case GameKey::Two: pressButton("box_brush"); break;
        case GameKey::Three: pressButton("box_refresh"); break;
        case GameKey::Four: pressButton("box_lightning"); break;
        case GameKey::P: pressButton("box_pause"); break;
        default: break;
    }
}

void GameScreen::pressButton(const char* name) {
    const std::vector<eng::MenuItem*> found = eng::findMenuItemsByName(this, name);
    if (found.empty()) return;
    // A press can open another screen or remove the menu. This reference keeps the item alive
    // until its own activate has returned.
    eng::RefPtr<eng::MenuItem> keep(found.front());
    found.front()->activate();
}

Json::Value GameScreen::focusState() const {
    // The cursor has a row and column before the board exists, but they mark nothing then.
    if (!board_) return Json::Value::null;
    Json::Value at(Json::objectValue);
    at["row"] = cursor_.row();
    at["col"] = cursor_.col();
    return at;
}

bool GameScreen::onItemPaint(int row, int col, StarColor colour) {
    // Without a board the answer is false, the same as a refused paint.
    return board_ && board_->OnItemPaint(row, col, colour);
}

void GameScreen::onTouchEnded(eng::Touch* touch) {
    std::vector<eng::Bone*> bones;
    for (const auto& armature : armatures_) {
        std::vector<eng::Bone*> found = getBoneArray(armature.get(), touch->getLocation());
        bones.insert(bones.end(), found.begin(), found.end());
    }
    // The list is local, so an override may read it during the call but must not keep the pointer.
    armatureClicked(&bones);
}

// Touching no bone still gives true, because the list is then empty and not null. False means a
// null list or no armatures at all.
bool GameScreen::armatureClicked(const std::vector<eng::Bone*>* bones) {
    // The buttons work through the menu; this only tells whether the hit test could run.
    return bones != nullptr && !armatures_.empty();
}

void GameScreen::candyMoveIn(bool in) {
    if (in) mascots_.moveIn();
}

// A picker that cannot be built leaves the screen as it was, with nothing announced. Z-order 4
// puts it over the bars at 2 and the HUD labels at 3.
void GameScreen::displayPainting(int row, int col, StarColor colour) {
    eng::Node* picker = makePicker(row, col, colour);
    if (!picker) return;
    addChild(picker, 4);
    speak("pick_colour");
}

// The target label's name comes from the mode, so it is compared at run time. Roles not known here
// go to modeLabel, which gives null unless the mode overrides it.
eng::Label* GameScreen::labelFor(const std::string& role) const {
    if (role == "score") return scoreLabel_;
    if (role == "best") return bestLabel_;
    if (role == targetLabelName_) return targetLabel_;
    if (role == "info") return infoLine_;
    if (role == "currency") return items_.currencyLabel();
    if (role == "bombs") return items_.countLabel(ItemKind::Bomb);
    if (role == "paints") return items_.countLabel(ItemKind::Paint);
    if (role == "refreshes") return items_.countLabel(ItemKind::Refresh);
    if (role == "lightnings") return items_.countLabel(ItemKind::Lightning);
    return modeLabel(role);
}
