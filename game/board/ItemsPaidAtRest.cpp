/*
 * Passes the counted uses on to the wrapped bar, bombs first, until both counts are zero.
 */
#include "game/board/ItemsPaidAtRest.h"

void ItemsPaidAtRest::settle() {
    for (; bombs_ > 0; --bombs_) items_->useBomb();
    for (; lightnings_ > 0; --lightnings_) items_->useLightning();
}
