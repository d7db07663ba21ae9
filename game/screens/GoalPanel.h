#pragma once
// What a game screen shows in the height a tall frame adds between the top bar and the strip
// over the board: a candy garland under the bar and a plate with the score's way to its goal
// (the level's target in the classic game, the best score in the step and time games), and,
// when there is room, a second row (the next level's target, or the moves or the seconds
// left as a bar). At 2:3 there is no such height and nothing is built. Rows are dropped, the
// smallest first, when the height is short, so nothing is ever squeezed, and the plate fills
// the band so no empty band is left above the board.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng

class GoalPanel {
public:
    struct Values {
        int score = 0;
        int goal = 0;        // the level's target, or the best score to beat (0: none yet)
        // The second row: a number line (the next target) or a bar of `counter` of `full`.
        int next = -1;       // -1: no number line
        int counter = -1;    // -1: no counter bar
        int full = 0;
    };
    struct Texts {
        std::string goal;      // caption of the goal bar
        std::string reached;   // the caption once the goal is reached
        std::string nextPre;   // before the next target's number
        std::string nextPost;  // after it
        std::string counter;   // caption of the counter bar
    };

    // Builds the panel on `parent` in the band between `bottom` and `top` (screen
    // coordinates, the visible width); does nothing when the band is too low for a bar.
    void build(eng::Node* parent, float bottom, float top, const std::string& languageFont, const Texts& texts,
               bool withNextRow);
    // Shows the values; labels change only when their text does.
    void show(const Values& values);

    bool built() const { return plate_ != nullptr; }
    // Where the plate lies (zero when not built), and the goal bar's filled share, 0..1.
    eng::Rect plateRect() const { return plateRect_; }
    float goalShare() const { return goalShare_; }
    eng::Label* captionLabel() const { return caption_; }
    eng::Label* valueLabel() const { return value_; }
    eng::Label* nextLabel() const { return next_; }

private:
    struct Bar {
        eng::Sprite* track = nullptr;
        eng::Sprite* fill = nullptr;
        float width = 0.f;
    };
    Bar addBar(eng::Node* parent, eng::Vec2 leftCentre, float width, int z);
    static void setShare(Bar& bar, float share);

    eng::Node* plate_ = nullptr;
    eng::Rect plateRect_;
    Bar goalBar_, counterBar_;
    eng::Label* caption_ = nullptr;
    eng::Label* value_ = nullptr;
    eng::Label* next_ = nullptr;
    eng::Label* counterCaption_ = nullptr;
    Texts texts_;
    float goalShare_ = 0.f;
    float captionRoom_ = 0.f;
};
