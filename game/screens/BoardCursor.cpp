/*
 * Holds one cell of the board that the arrow keys move, and gives a FocusRing a callback that
 * turns that cell into a box. The callback asks shown() whenever the ring follows, so the ring
 * hides by itself when the keys, the key target or the board go away.
 */
#include "game/screens/BoardCursor.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "game/board/BoardPlay.h"
#include "game/screens/FocusRing.h"
#include "game/shell/KeyTarget.h"

namespace {
// The ring keeps inside its cell: the neighbours' candies stay clear of it.
constexpr float kHalfBox = 32.f - FocusRing::kMargin;
}  // namespace

void BoardCursor::attach(eng::Node* screen, int z, const KeyTarget* owner, std::function<bool()> boardShown) {
    owner_ = owner;
    boardShown_ = std::move(boardShown);
    // Owner and condition are replaced on each call, even with no screen, but the ring is made
    // only once.
    if (!screen || ring_) return;
    ring_ = FocusRing::create([this]() -> std::optional<eng::Rect> {
        if (!shown()) return std::nullopt;
        const eng::Vec2 at = centre();
        return eng::Rect(at.x - kHalfBox, at.y - kHalfBox, 2.f * kHalfBox, 2.f * kHalfBox);
    });
    if (ring_) screen->addChild(ring_, z);
}

void BoardCursor::move(GameKey arrow) {
    switch (arrow) {
        case GameKey::Left: col_ = std::max(0, col_ - 1); break;
        case GameKey::Right: col_ = std::min(BoardPlay::kCols - 1, col_ + 1); break;
        case GameKey::Up: row_ = std::min(BoardPlay::kRows - 1, row_ + 1); break;
        case GameKey::Down: row_ = std::max(0, row_ - 1); break;
        default: return;
    }
    if (ring_) ring_->follow();
}

eng::Vec2 BoardCursor::centre() const { return BoardPlay::cellCentre(row_, col_); }

bool BoardCursor::shown() const {
    return eng::Director::instance().keysInUse() && currentKeyTarget() == owner_ && boardShown_ && boardShown_();
}
