#pragma once
// The four item buttons, the "+" and pause faces, the currency and count labels, the armed
// flags and the paying for items. A game screen owns one and wires its hooks; the bar knows
// nothing of boards or shops beyond those hooks. It is also what a board asks about armed
// items, in every mode.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "game/board/BoardScreen.h"
#include "game/nouns/ItemKind.h"
#include "game/nouns/ShopOpener.h"

namespace eng {
class Armature;
class Bone;
class Label;
class Node;
}  // namespace eng

class ItemBar : public BoardItems {
public:
    struct Boxes {
        eng::Rect bomb, brush, refresh, lightning, pause, starnum;
    };
    struct Hooks {
        std::function<void(ItemHint type)> displayInfo;
        // The hint of this type (None: any) has had its day: its item was used or disarmed.
        std::function<void(ItemHint type)> hintDone;
        std::function<void()> refreshBoard;         // the refresh acts at once on the board
        std::function<void(ShopOpener opener)> openShop;  // adds the shop over the screen
        // Opens the mode's colour picker over a tapped piece.
        std::function<void(int row, int col, StarColor colour)> openPainter;
        std::string analyticsScene = "GameScene";
    };

    static constexpr int kPrice = 5;
    static constexpr int kLightningPrice = 10;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Reads the balance from the progress manager into the label's number.
    void loadCurrency();
    // The currency label over its box, showing the balance at once (the screen makes it with
    // the other numbers of the top bar, before the bar has come in).
    void buildCurrencyLabel(eng::Node* parent, const eng::Rect& box, bool freshLevel);
    // Builds the five face armatures (appended to `armatures` in the order bomb, paint,
    // refresh, lightning, pause), the currency label when there is none yet, and the four
    // count labels, all showing their numbers at once.
    void build(eng::Node* parent, const Boxes& boxes, bool freshLevel,
               std::vector<eng::RefPtr<eng::Armature>>& armatures);

    // The buttons.
    void pressBomb();
    void pressPaint();
    void pressLightning();
    void pressRefresh();
    void pressPlus();
    // The pause button's face and flags; the screen opens its own popup.
    void pressPause();

    // Pays for one use: a free one first, else the price from the stored balance, and
    // records it for analytics.
    void pay(ItemKind item);
    static int priceOf(ItemKind item) { return item == ItemKind::Lightning ? kLightningPrice : kPrice; }
    bool isAvailable(ItemKind item) const;

    // Re-reads the stored balance and the free counts into the labels, and greys out the
    // buttons that would do nothing now.
    void updateItems();
    // The "+" beside the balance, a bone of the screen's top bar.
    void setPlusButton(eng::Bone* plus) { plus_ = plus; }

    bool getIsBombing() const override { return bombing_; }
    void setIsBombing(bool armed) override { setArmed(bombing_, armed, ItemHint::Bomb, kBombFace); }
    bool getIsPainting() const override { return painting_; }
    void setIsPainting(bool armed) override { setArmed(painting_, armed, ItemHint::PaintPiece, kPaintFace); }
    bool getIsLightning() const override { return lightning_; }
    void setIsLightning(bool armed) override { setArmed(lightning_, armed, ItemHint::Lightning, kLightningFace); }
    // What a tap with an armed item asks of the bar.
    void useBomb() override { pay(ItemKind::Bomb); }
    void useLightning() override { pay(ItemKind::Lightning); }
    void displayInfo(ItemHint which) override {
        if (hooks_.displayInfo) hooks_.displayInfo(which);
    }
    void displayPainting(int row, int col, StarColor colour) override {
        if (hooks_.openPainter) hooks_.openPainter(row, col, colour);
    }
    void disarmAll();
    // "bomb", "paint", "lightning" or "none".
    std::string armedName() const;

    // The balance is always the stored one: a reward may have changed it since the label
    // last looked (an ad answering after the shop closed), and paying from an older copy
    // would take that reward back.
    int getBombNum() const;
    // Stores the balance and shows it.
    void setBombNum(int balance);

    eng::Label* currencyLabel() const { return currencyLabel_; }
    eng::Label* countLabel(ItemKind item) const { return countLabels_[itemIndex(item)]; }

private:
    // The "+", and items the player can neither use nor buy, do nothing once the visit's one
    // rewarded ad is spent.
    void showWhatActs();

    // Indexes into faces_.
    static constexpr int kBombFace = 0, kPaintFace = 1, kRefreshFace = 2, kLightningFace = 3, kPauseFace = 4;

    void setArmed(bool& flag, bool armed, ItemHint hint, int face);
    // An armed item's face pulses with a halo until it is spent or disarmed.
    void showArmed(int face, bool armed);
    bool faceIsArmed(int face) const;
    void playFace(int index, const char* movement);
    void shopOrNothing(ShopOpener opener);
    // What pressing the bomb, paint or lightning button does; `armed` is that item's flag.
    void pressArmable(ItemKind item, int face, bool& armed, ShopOpener opener, ItemHint info);
    void showCurrency();
    static int freeCount(ItemKind item);
    // The key of the item's spoken name ("item_bomb" ...).
    static const char* spokenItem(ItemKind item);

    Hooks hooks_;
    eng::Armature* faces_[5] = {};  // bomb, paint, refresh, lightning, pause; children of the screen
    eng::Bone* plus_ = nullptr;  // of the screen's top bar
    eng::Label* currencyLabel_ = nullptr;
    eng::Label* countLabels_[4] = {};
    eng::Rect currencyBox_;
    float currencyOffset_ = 0.f;  // the label's shift left of the box's centre
    eng::Rect countBoxes_[4];
    int currency_ = 0;  // what the label shows; refreshed every second and on every change
    bool bombing_ = false;
    bool painting_ = false;
    bool lightning_ = false;
};
