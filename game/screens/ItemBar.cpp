/*
 * Runs the item buttons of a game screen: it draws the faces and numbers, keeps the armed flags
 * and takes payment. Pressing bomb, paint or lightning only arms the item; the board reads the
 * flag through BoardItems, and payment comes later through pay(). Refresh acts on the board and is
 * paid for within the press. The progress manager holds the real balance and free counts, while
 * currency_ is just the number on the label. Pop-ups, hints and board changes go out through
 * hooks_, each checked before it is called.
 */
#include "game/screens/ItemBar.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Label.h"
#include "game/access/Accessibility.h"
#include "game/access/Spoken.h"
#include "game/analytics/lmAnalysis.h"
#include "game/progress/ViveRazeManager.h"
#include "game/screens/BoxLabels.h"
#include "game/screens/ButtonLook.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/Motion.h"

namespace {
// Same order as the k...Face indexes in the header, because faces_ is filled from this table and
// read with those indexes.
constexpr int kFaceOf[5] = {kFaceBomb, kFacePaint, kFaceRefresh, kFaceLightning, kFacePause};
// Slots must agree with itemIndex(), which picks both the count label and the face of an item.
const char* const kCountNames[4] = {"bombs", "paints", "refreshes", "lightnings"};
}  // namespace

void ItemBar::loadCurrency() { currency_ = getViveRazeManager()->getNumBombs(); }

void ItemBar::build(eng::Node* parent, const Boxes& boxes, bool freshLevel,
                    std::vector<eng::RefPtr<eng::Armature>>& armatures) {
    const eng::Rect faceBoxes[5] = {boxes.bomb, boxes.brush, boxes.refresh, boxes.lightning, boxes.pause};
    for (int i = 0; i < 5; ++i) {
        faces_[i] = makeFaceButtonArmature(faceBoxes[i], kFaceOf[i]);
        // A face that cannot be made leaves a null slot, which playFace() and showArmed() skip.
        if (!faces_[i]) continue;
        // A press squashes the face first; an item it armed starts pulsing after that.
        faces_[i]->setMovementEventCallFunc([this, i](eng::Armature*, eng::MovementEventType type, const std::string& id) {
            if (type == eng::MovementEventType::Complete && id == "click1" && faceIsArmed(i)) showArmed(i, true);
        });
        parent->addChild(faces_[i], 3);
        armatures.emplace_back(faces_[i]);
    }

    // A screen may have built the currency label earlier; that one is kept, together with its box
    // and offset.
    if (!currencyLabel_) buildCurrencyLabel(parent, boxes.starnum, freshLevel);

    const eng::Rect countBoxes[4] = {boxes.bomb, boxes.brush, boxes.refresh, boxes.lightning};
    for (int i = 0; i < 4; ++i) {
        const eng::Rect& box = countBoxes[i];
        // For a button 100 by 100 at the origin the corner is (80, 20), and the strip below runs
        // from x 60 to x 100.
        eng::Vec2 corner{box.maxX() - 0.2f * box.size.width, box.minY() + 0.2f * box.size.height};
        countLabels_[i] = addLabelAt(parent, "yellow_num.fnt", corner, 1.f, 3, kCountNames[i]);
        // The count keeps to its corner of the button: a strip 0.4 of the button wide.
        countBoxes_[i] = eng::Rect(corner.x - 0.2f * box.size.width, box.minY(), 0.4f * box.size.width, box.size.height);
    }
    // The counts show from the first frame, not from the first of the per-second refreshes.
    updateItems();
}

void ItemBar::buildCurrencyLabel(eng::Node* parent, const eng::Rect& box, bool freshLevel) {
    // On a fresh level the number sits a little left so the "+" beside it stays clear while
    // the bar animates in.
    currencyBox_ = box;
    currencyOffset_ = freshLevel ? 10.f : 0.f;
    eng::Vec2 at{box.midX() - currencyOffset_, box.midY()};
    currencyLabel_ = addLabelAt(parent, "white_num.fnt", at, 1.f, 3, "currency");
    showCurrency();
}

void ItemBar::showCurrency() {
    if (!currencyLabel_) return;
    currencyLabel_->setString(std::to_string(currency_));
    currencyLabel_->setScale(
        numberScaleInBox(currencyLabel_, currencyBox_, currencyLabelScale(currency_), currencyOffset_));
}

// Also the way changes made outside the bar, such as a reward, reach the labels and the greyed
// state of the buttons.
void ItemBar::updateItems() {
    ViveRazeManager* progress = getViveRazeManager();
    currency_ = progress->getNumBombs();
    showCurrency();
    const ViveRazeManager::FreeItems free = progress->getFreeItems();
    for (ItemKind item : kItemKinds) {
        const int i = itemIndex(item);
        if (!countLabels_[i]) continue;
        countLabels_[i]->setString(std::to_string(free.of(item)));
        countLabels_[i]->setScale(numberScaleInBox(countLabels_[i], countBoxes_[i], 1.f));
    }
    showWhatActs();
}

void ItemBar::showWhatActs() {
    const bool shopShut = getViveRazeManager()->getAwardWatched() != 0;
    showButtonEnabled(plus_, !shopShut);
    // While the shop can open, an item the player cannot afford stays lit, since pressing it leads
    // to the shop.
    for (ItemKind item : kItemKinds) showButtonEnabled(faces_[itemIndex(item)], !shopShut || isAvailable(item));
}

int ItemBar::freeCount(ItemKind item) { return getViveRazeManager()->getFreeItems().of(item); }

// With no free uses and a balance of 9, a bomb (price 5) is available and a lightning (price 10)
// is not.
bool ItemBar::isAvailable(ItemKind item) const { return freeCount(item) > 0 || getBombNum() >= priceOf(item); }

void ItemBar::playFace(int index, const char* movement) {
    eng::Armature* face = faces_[index];
    if (!face) return;
    // Set on every play, because the armed pulse leaves its own speed of 0.6 on the same
    // animation.
    face->getAnimation()->setSpeedScale(0.4f);
    playForShow(face, movement);
}

// Refreshes the greyed look first, so a press that does nothing also leaves the buttons looking
// right.
void ItemBar::shopOrNothing(ShopOpener opener) {
    showWhatActs();
    // Once a rewarded ad has finished or failed on this screen, the shop stays shut.
    if (getViveRazeManager()->getAwardWatched()) return;
    if (hooks_.openShop) hooks_.openShop(opener);
}

const char* ItemBar::spokenItem(ItemKind item) {
    switch (item) {
        case ItemKind::Bomb: return "item_bomb";
        case ItemKind::Paint: return "item_paint";
        case ItemKind::Refresh: return "item_refresh";
        case ItemKind::Lightning: return "item_lightning";
    }
    return "item_bomb";
}

void ItemBar::pressArmable(ItemKind item, int face, bool& armed, ShopOpener opener, ItemHint info) {
    playFace(face, "click1");
    // At most one item is armed: pressing one disarms the others, pressing the armed one
    // again disarms it, and one the player cannot afford stays disarmed and offers the shop.
    const bool wasArmed = armed;
    // This clears `armed` too, as it refers to one of the three flags, so its old value had to be
    // read beforehand.
    disarmAll();
    if (!isAvailable(item)) {
        shopOrNothing(opener);
        return;
    }
    if (wasArmed) return;
    setArmed(armed, true, info, face);
    if (hooks_.displayInfo) hooks_.displayInfo(info);
    // "item_bomb" is armed as "item_armed_bomb".
    speak("item_armed_" + std::string(spokenItem(item)).substr(5));
}

// Setting a flag to the value it already has does nothing, so hintDone fires only when an armed
// item is really disarmed, and disarmAll() is silent when nothing was armed.
void ItemBar::setArmed(bool& flag, bool armed, ItemHint hint, int face) {
    if (flag == armed) return;
    flag = armed;
    showArmed(face, armed);
    if (!armed && hooks_.hintDone) hooks_.hintDone(hint);
}

// Refresh and pause are never armed, so the end of their press never starts a pulse.
bool ItemBar::faceIsArmed(int face) const {
    switch (face) {
        case kBombFace: return bombing_;
        case kPaintFace: return painting_;
        case kLightningFace: return lightning_;
        default: return false;
    }
}

void ItemBar::showArmed(int face, bool armed) {
    eng::Armature* armature = faces_[face];
    if (!armature) return;
    // The halo's own opacity says whether it shows; the movement only makes it pulse.
    if (eng::Bone* halo = armature->getBone("armed_glow")) halo->setOpacity(armed ? 255 : 0);
    eng::ArmatureAnimation* animation = armature->getAnimation();
    const std::string& now = animation->getCurrentMovementID();
    if (armed) {
        // A squash still running hands over to the pulse when it ends.
        if (now == "click1" && animation->isPlaying()) return;
        animation->setSpeedScale(0.6f);
        playForShow(armature, "armed");
    } else if (now == "armed") {
        // Only the pulse is cut short; a press squash that is still running plays to its end.
        animation->play("idle");
    }
}

void ItemBar::disarmAll() {
    setIsBombing(false);
    setIsPainting(false);
    setIsLightning(false);
}

void ItemBar::pressBomb() { pressArmable(ItemKind::Bomb, kBombFace, bombing_, ShopOpener::Bomb, ItemHint::Bomb); }

void ItemBar::pressPaint() { pressArmable(ItemKind::Paint, kPaintFace, painting_, ShopOpener::Paint, ItemHint::PaintPiece); }

void ItemBar::pressLightning() { pressArmable(ItemKind::Lightning, kLightningFace, lightning_, ShopOpener::LightningOrRefresh, ItemHint::Lightning); }

// An unaffordable refresh returns before disarmAll(), so an item armed earlier stays armed.
// Otherwise the board is refreshed first and the use is paid for afterwards.
void ItemBar::pressRefresh() {
    playFace(kRefreshFace, "click1");
    if (!isAvailable(ItemKind::Refresh)) {
        shopOrNothing(ShopOpener::LightningOrRefresh);
        return;
    }
    disarmAll();
    if (hooks_.refreshBoard) hooks_.refreshBoard();
    pay(ItemKind::Refresh);
}

void ItemBar::pressPlus() {
    showWhatActs();
    // With the shop shut the press ends here, before anything is disarmed.
    if (getViveRazeManager()->getAwardWatched()) return;
    disarmAll();
    if (hooks_.openShop) hooks_.openShop(ShopOpener::Plus);
}

void ItemBar::pressPause() {
    playFace(kPauseFace, "click2");
    disarmAll();
}

// Expects isAvailable() to hold for the item, as the balance is not checked here. With 3 free
// uses, 2 are stored and the balance is untouched; with none and a balance of 12, a lightning
// leaves 2. Armed flags are not changed.
void ItemBar::pay(ItemKind item) {
    ViveRazeManager* progress = getViveRazeManager();
    const int free = freeCount(item);
    if (free > 0) {
        progress->setFreeItem(item, free - 1);
    } else {
        // Starts from the stored balance rather than currency_, so a reward the label has not
        // shown yet is kept.
        setBombNum(getBombNum() - priceOf(item));
    }
    lmAnalysis::sharedlmAnalysis()->items_info_push(itemCode(item), 1, -1, progress->getLevel(),
                                                    hooks_.analyticsScene, lmAnalysis::getTime_stamp());
    const Spoken& words = Spoken::words();
    const std::string name = words.line(spokenItem(item));
    // `free` still holds the count from before this use, hence the minus one, while getBombNum()
    // already gives the balance after payment.
    Accessibility::instance().announce(
        free > 0 ? words.line("item_used_free", {name, std::to_string(free - 1)})
                 : words.line("item_used_paid", {name, std::to_string(priceOf(item)), std::to_string(getBombNum())}));
    // Whatever the line was telling the player to do with an item is done.
    if (hooks_.hintDone) hooks_.hintDone(ItemHint::None);
}

int ItemBar::getBombNum() const { return getViveRazeManager()->getNumBombs(); }

// Stores first and then updates the label's copy, so both agree without waiting for updateItems().
void ItemBar::setBombNum(int balance) {
    getViveRazeManager()->setNumBombs(balance);
    currency_ = balance;
    showCurrency();
}

// The presses keep at most one flag set, so the order of these checks matters only if flags are
// set directly.
std::string ItemBar::armedName() const {
    if (bombing_) return "bomb";
    if (painting_) return "paint";
    if (lightning_) return "lightning";
    return "none";
}
