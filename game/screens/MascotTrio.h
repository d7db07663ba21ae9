#pragma once
// The three candy mascots above the board: three different colours, jumping in when the
// level starts and flinching while pieces pop. They stand together at the right end of the
// strip between the board and the top bar, the big one between the two small ones, so the
// rest of the strip stays free for the info line.
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "game/board/BoardScreen.h"

namespace eng {
class Armature;
class Node;
}  // namespace eng

class MascotTrio : public BoardMascots {
public:
    // Three different colour indices (0 blue, 1 green, 2 purple, 3 red, 4 yellow) drawn from
    // the game's random generator, redrawing on a repeat.
    static void drawColours(int out[3]);
    // `count` (one to five) different colour indices drawn the same way; the main menu's
    // candies take all five.
    static void drawDistinctColours(int* out, int count);
    // Dresses a candy armature in the colour on its body and both faces.
    static void dress(eng::Armature* candy, int colour);

    // Builds the mascots off screen, appends them to `armatures`. barScale is the bottom
    // bar's scale, which sizes the mascots and the board's top edge.
    void build(eng::Node* parent, float barScale, std::vector<eng::RefPtr<eng::Armature>>& armatures);
    void moveIn();
    void hit(const char* movement);
    void hitCandy1() override { hit("hit1"); }
    void hitCandy2() override { hit("hit2"); }

    // Where mascot i stands once it has jumped in, and the left edge of the three standing
    // together (the info line keeps to the left of it).
    eng::Vec2 standingPlace(int i) const { return places_[i]; }
    float leftEdge() const { return leftEdge_; }

    eng::Armature* mascot(int i) const { return mascots_[i]; }
    int colour(int i) const { return colours_[i]; }

private:
    eng::Armature* mascots_[3] = {};  // children of the screen
    int colours_[3] = {0, 0, 0};
    eng::Vec2 places_[3];
    float leftEdge_ = 0.f;
};
