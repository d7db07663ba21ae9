#pragma once
// What a tap does on any board mode: beside the board it disarms one armed item; on an
// empty cell it disarms them all; on a piece it uses the armed item (bomb first, then
// paint, then lightning) or picks the group. Every mode's board and screen offer the same
// operations, so one template serves them all.
#include "game/board/BoardGeometry.h"

template <typename Screen, typename Board>
void dispatchTap(Screen& screen, Board& board, const TapCell& cell, StarColor tappedColour) {
    if (!cell.inside) {
        if (screen.getIsBombing())
            screen.setIsBombing(false);
        else if (screen.getIsPainting())
            screen.setIsPainting(false);
        else if (screen.getIsLightning())
            screen.setIsLightning(false);
        return;
    }
    if (!isPiece(tappedColour)) {
        screen.setIsBombing(false);
        screen.setIsPainting(false);
        screen.setIsLightning(false);
    } else if (screen.getIsBombing()) {
        board.onBomb();
        screen.useBomb();
        screen.setIsBombing(false);
    } else if (screen.getIsPainting()) {
        // The colour picker calls the board's OnItemPaint once the player has chosen.
        screen.displayInfo(ItemHint::PaintColour);
        screen.displayPainting(cell.row, cell.col, tappedColour);
        screen.setIsPainting(false);
    } else if (screen.getIsLightning()) {
        board.OnItemLightning(tappedColour);
        screen.useLightning();
        screen.setIsLightning(false);
    } else {
        board.onSelect();
    }
}
