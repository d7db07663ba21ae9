#pragma once
// The rewarded offer where no ad network exists, honest about what it is: "Bonus +50" on a
// card of the game's own look (its panel, ribbon, prize and button pictures, its font), a
// button that takes the bonus and a close face that declines it. No countdown: nothing is
// being watched. Drawn over the game in design units; the host answers the game's rewarded
// call with the button the player pressed.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {
class Node;
}

class BonusCard {
public:
    BonusCard();
    ~BonusCard();

    // The card's words and button picture in the language (the game's tips table and art).
    void setLanguage(const std::string& languageCode);
    const std::string& title() const { return title_; }

    // Where the card and its two buttons lie on the visible area.
    static eng::Rect cardRect(const eng::Rect& visible);
    static eng::Rect takeRect(const eng::Rect& visible);
    static eng::Rect closeRect(const eng::Rect& visible);

    // The rays behind the prize turn slowly while the card is up.
    void update(float dt);
    void draw(eng::RenderQueue& queue, const eng::Rect& visible);
    // The card's pictures and words as the last draw placed them (null before it, or
    // without the art), for the tests that read what it shows.
    eng::Node* root() const { return root_.get(); }

private:
    // The card's pictures, made once the game has loaded its art; false without the panel's.
    bool build();
    // Plain shapes in the card's places, for a game without its pictures.
    void drawPlain(eng::RenderQueue& queue, const eng::Rect& visible);

    std::string language_ = "en";
    std::string title_ = "Bonus +50";
    eng::RefPtr<eng::Node> root_;
    eng::Node* rays_ = nullptr;  // owned by root_
    bool built_ = false;
    float turn_ = 0.f;
};
