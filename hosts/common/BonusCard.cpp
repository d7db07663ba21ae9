/*
 * Lays the bonus card out in fixed card units around its centre and scales that layout to the
 * visible area. The first draw builds a tree of pictures and words, and later draws only place,
 * scale and visit it. If the top panel picture is missing, draw falls back to plain shapes. The
 * hit rectangles go through the same scale as the tree, so the buttons respond where they are
 * seen. A change of language throws the tree away, and the next draw builds it anew.
 */
#include "hosts/common/BonusCard.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/screens/TipsTable.h"
#include "hosts/common/OverlayShapes.h"

namespace {

// The card in its own units, origin at its centre: the width of the game's popup panels, and
// as tall as the prize, the title and the button need.
constexpr float kWidth = 560.f, kHeight = 460.f;
// The end pieces are 160 high, so centred at 150 they reach from 70 to 230 either side of the
// middle, which gives the full height of 460.
constexpr float kPanelEnd = 150.f;  // the top and bottom panel pieces' centres, ±
constexpr float kPanelEndHeight = 160.f, kPanelMidHeight = 16.f;
constexpr eng::Vec2 kRibbon{0.f, 225.f};
constexpr eng::Vec2 kPrize{0.f, 55.f};
constexpr float kPrizeScale = 1.5f;
constexpr eng::Vec2 kTake{0.f, -140.f};
constexpr float kTakeScale = 1.25f;
constexpr eng::Size kTakeSize{240.f * kTakeScale, 86.f * kTakeScale};
// With its box of 100 the close button spans 185 to 285 across and 155 to 255 up, a little past
// the card's edges at 280 and 230.
constexpr eng::Vec2 kClose{235.f, 205.f};
constexpr float kCloseScale = 0.8f;
// The close face's box is a thumb's size, larger than its picture.
constexpr float kCloseBox = 100.f;
constexpr float kRaysPerSecond = 20.f;  // degrees

// Card units to design units: centred on the visible area, smaller where it is narrow.
float cardScale(const eng::Rect& visible) { return std::min(1.f, visible.size.width * 0.92f / kWidth); }

// Offset and size shrink together about the centre of the visible area. At a visible width of 280
// the scale is 0.46, so the take button, 300 wide in card units, becomes 138.
eng::Rect place(const eng::Rect& visible, eng::Vec2 centre, eng::Size size) {
    const float s = cardScale(visible);
    return eng::Rect(visible.midX() + (centre.x - size.width * 0.5f) * s, visible.midY() + (centre.y - size.height * 0.5f) * s,
                     size.width * s, size.height * s);
}

eng::Sprite* addPicture(eng::Node* parent, const char* frame, eng::Vec2 at, int z, float scale = 1.f) {
    // A missing frame gives null and adds nothing, so callers must check the result before using
    // it.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

BonusCard::BonusCard() = default;
BonusCard::~BonusCard() = default;

void BonusCard::setLanguage(const std::string& languageCode) {
    // Any code other than "zh" falls back to English, for the words, the font and the button
    // picture alike.
    language_ = languageCode == "zh" ? "zh" : "en";
    TipsTable tips;
    // Without the entry the title stays as it was, so there is text to show either way.
    if (tips.load(language_) && tips.has("ad_bonus_title")) title_ = tips.get("ad_bonus_title");
    root_.reset();
    // rays_ points into the tree just released and must be cleared with it, or update would turn a
    // dead sprite.
    rays_ = nullptr;
    built_ = false;
}

eng::Rect BonusCard::cardRect(const eng::Rect& visible) { return place(visible, {0.f, 0.f}, {kWidth, kHeight}); }

eng::Rect BonusCard::takeRect(const eng::Rect& visible) { return place(visible, kTake, kTakeSize); }

eng::Rect BonusCard::closeRect(const eng::Rect& visible) { return place(visible, kClose, {kCloseBox, kCloseBox}); }

bool BonusCard::build() {
    // Set before anything can fail, so missing art is not searched for on every frame; only
    // setLanguage allows another try.
    built_ = true;
    eng::RefPtr<eng::Node> root(eng::Node::create());
    // This picture alone decides whether the art counts as present. The later ones are optional
    // and simply left out when missing.
    if (!addPicture(root.get(), "sprites-panel_top.png", {0.f, kPanelEnd}, 0)) return false;
    // Stretched to fill the gap between the end pieces: 300 - 160 leaves 140, and 140 / 16 gives a
    // vertical scale of 8.75.
    if (eng::Sprite* mid = addPicture(root.get(), "sprites-panel_mid.png", {0.f, 0.f}, 0))
        mid->setScaleY((2.f * kPanelEnd - kPanelEndHeight) / kPanelMidHeight);
    addPicture(root.get(), "sprites-panel_bottom.png", {0.f, -kPanelEnd}, 0);
    rays_ = addPicture(root.get(), "sprites-rays.png", kPrize, 1);
    addPicture(root.get(), "sprites-prize_50.png", kPrize, 2, kPrizeScale);
    addPicture(root.get(), "sprites-ribbon.png", kRibbon, 2);
    if (eng::Label* words = eng::Label::createWithBMFont(language_ + "/font1.fnt", title_, eng::TextAlignment::Center)) {
        words->setPosition({kRibbon.x, kRibbon.y + 6.f});
        const float natural = words->getContentSize().width;
        const float room = 340.f;  // inside the ribbon's folds
        // Titles up to about 261 wide are enlarged to 1.3; a wider one is fitted to the room, so
        // 400 is drawn at 0.85.
        words->setScale(natural > room / 1.3f ? room / natural : 1.3f);
        root->addChild(words, 3);
    }
    addPicture(root.get(), "sprites-pill_green.png", kTake, 2, kTakeScale);
    addPicture(root.get(), language_ == "zh" ? "sprites-btn_buy_word3.png" : "sprites-btn_buy_word3_2.png",
               {kTake.x, kTake.y + 4.f}, 3, kTakeScale);
    addPicture(root.get(), "sprites-shop_option_close.png", kClose, 4, kCloseScale);
    root_ = root;
    return true;
}

void BonusCard::update(float dt) {
    turn_ += kRaysPerSecond * std::max(0.f, dt);
    // Keeps the angle small, so float steps stay precise. A full turn takes 18 seconds, so one
    // subtraction is enough for any shorter step.
    if (turn_ >= 360.f) turn_ -= 360.f;
    if (rays_) rays_->setRotation(turn_);
}

void BonusCard::draw(eng::RenderQueue& queue, const eng::Rect& visible) {
    overlay::box(queue, visible, overlay::premultiplied(0, 0, 0, 150));
    if (!built_) build();
    if (!root_) {
        drawPlain(queue, visible);
        return;
    }
    // Placed anew on each draw, so the card follows a change in the visible area without being
    // rebuilt.
    root_->setPosition({visible.midX(), visible.midY()});
    root_->setScale(cardScale(visible));
    root_->visit(queue, eng::AffineTransform::identity(), 255);
}

void BonusCard::drawPlain(eng::RenderQueue& queue, const eng::Rect& visible) {
    // Uses the same rectangles as the hit tests, so both buttons work without their pictures.
    overlay::box(queue, cardRect(visible), overlay::premultiplied(255, 246, 250, 255));
    overlay::box(queue, takeRect(visible), overlay::premultiplied(90, 190, 90, 255));
    const eng::Rect x = closeRect(visible);
    overlay::box(queue, x, overlay::premultiplied(220, 60, 80, 255));
    const float inset = x.size.width * 0.3f, stroke = x.size.width * 0.12f;
    const eng::Color4B white = overlay::premultiplied(255, 255, 255, 255);
    overlay::bar(queue, {x.minX() + inset, x.minY() + inset}, {x.maxX() - inset, x.maxY() - inset}, stroke, white);
    overlay::bar(queue, {x.minX() + inset, x.maxY() - inset}, {x.maxX() - inset, x.minY() + inset}, stroke, white);
}
