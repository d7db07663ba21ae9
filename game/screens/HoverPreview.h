#pragma once
// With a mouse (or the keys' cursor), the group a click would pop lights up before the click —
// a gold ring round each of its candies that follows the candy's own outline, so a heart
// stays a heart and colour is never the only cue — and the info line says what it is worth.
// A touch screen has no pointer resting anywhere, so it never sees this and keeps the plain
// tap.
#include <vector>

#include "engine/core/Geometry.h"
#include "game/board/BoardGrid.h"

namespace eng {
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace eng
class ScoreEffects;

class HoverPreview {
public:
    // The rings go on the screen above the pieces; the worth goes to the effects' info line.
    void attach(eng::Node* screen, ScoreEffects* effects);

    // Once a frame: the group under the pointer now, its colour and what it scores (an
    // empty list when there is no pointer, or the board would not take a click there). Only
    // a change redraws.
    template <typename CellCentre>
    void show(const CellList& group, StarColor colour, int points, CellCentre&& cellCentre) {
        if (sameAsShown(group)) return;
        clear();
        if (group.size() < 2) return;
        for (const GridCell& cell : group) placeRing(cellCentre(cell.row, cell.col), colour);
        shown_ = group;
        announce(group.size(), points);
    }
    void clear();

    int shownCount() const { return shown_.size(); }
    int shownPoints() const { return points_; }
    // The ring of a candy of this colour ("red_glow.png" ... "purple_glow.png").
    static const char* ringFrame(StarColor colour);

private:
    bool sameAsShown(const CellList& group) const;
    void placeRing(eng::Vec2 at, StarColor colour);
    void announce(int count, int points);

    eng::SpriteBatchNode* rings_ = nullptr;  // a child of the screen
    std::vector<eng::Sprite*> pool_;          // children of rings_, reused
    int used_ = 0;
    CellList shown_;
    int points_ = 0;
    ScoreEffects* effects_ = nullptr;
};
