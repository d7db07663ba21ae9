#pragma once
// The classic board's view of the item bar. A bomb or a lightning is paid when its pieces
// have popped and the board is at rest again, in the same moment the saved game takes the
// board without them: a game ended in between comes back with the pieces there and the
// item unpaid, never with the pieces there and the item gone. Everything else goes straight
// to the item bar.
#include "game/board/BoardScreen.h"

class ItemsPaidAtRest : public BoardItems {
public:
    void wrap(BoardItems* items) { items_ = items; }
    // Pays what was used since the board was last at rest.
    void settle();

    bool getIsBombing() const override { return items_->getIsBombing(); }
    void setIsBombing(bool armed) override { items_->setIsBombing(armed); }
    bool getIsPainting() const override { return items_->getIsPainting(); }
    void setIsPainting(bool armed) override { items_->setIsPainting(armed); }
    bool getIsLightning() const override { return items_->getIsLightning(); }
    void setIsLightning(bool armed) override { items_->setIsLightning(armed); }
    void useBomb() override { ++bombs_; }
    void useLightning() override { ++lightnings_; }
    void displayInfo(ItemHint which) override { items_->displayInfo(which); }
    void displayPainting(int row, int col, StarColor colour) override { items_->displayPainting(row, col, colour); }

private:
    BoardItems* items_ = nullptr;
    int bombs_ = 0;
    int lightnings_ = 0;
};
