/*
 * Lays out a plate with a goal bar in the band a tall frame adds, and keeps it up to date. build
 * decides from the height which parts fit, creates them and records the widths left for text. show
 * then fills in whatever was created, and does nothing if build found no room. Both bars work
 * alike: a fixed track under a fill whose width follows a share.
 */
#include "game/screens/GoalPanel.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screens/TextFit.h"
#include "game/shell/VisibleRect.h"

namespace {
const char* const kGarland = "sprites-garland.png";
const char* const kPlateCap = "sprites-goal_plate_cap.png";
const char* const kPlateMid = "sprites-goal_plate_mid.png";
const char* const kTrack = "sprites-goal_bar_track.png";
const char* const kFill = "sprites-goal_bar_fill.png";

// Below this the band holds no bar; from these heights on the garland, the caption row and
// the second row join in.
constexpr float kLowestBand = 36.f;
// Compared with the whole band, while the two limits below are compared with the finished plate. A
// band of 240 loses 64 to the garland and about 21 to margins, which leaves a plate of about 155,
// still enough for the second row.
constexpr float kGarlandBand = 240.f;
constexpr float kCaptionPlate = 96.f;
constexpr float kSecondRowPlate = 150.f;
// The garland hangs this far under the top of the band (its top tucks under the bar's hem).
constexpr float kGarlandDrop = 64.f;
constexpr float kPlateSide = 20.f;
constexpr float kInset = 26.f;
constexpr float kBarHeight = 30.f;

// Null when the frame is missing, so callers check before using the result. The parent keeps the
// sprite and the returned pointer is only borrowed.
eng::Sprite* addSprite(eng::Node* parent, const char* frame, eng::Vec2 anchor, eng::Vec2 at, int z) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Made empty; the text and its scale come later from fitLine.
eng::Label* addLine(eng::Node* parent, const std::string& font, eng::Vec2 anchor, eng::Vec2 at, const char* name) {
    eng::Label* label = eng::Label::createWithBMFont(font, "");
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setName(name);
    // On the plate's z-order, after it: the HUD's own runs of one font at z-order 3 stay whole.
    parent->addChild(label, 1);
    return label;
}

// The label shows `text` at most `scale` and no wider than `room`.
void fitLine(eng::Label* label, const std::string& text, float room, float scale) {
    // Unchanged text returns early, which makes calls on every frame cheap. It also means that a
    // new room or scale has no effect until the text changes.
    if (!label || label->getString() == text) return;
    label->setString(text);
    label->setScale(scaleToFit(label->getContentSize(), {room, 0.f}, scale));
}
}  // namespace

// Track and fill share a left-middle anchor, so scaling the fill makes it grow to the right from a
// fixed end. The fill is added second and draws over the track.
GoalPanel::Bar GoalPanel::addBar(eng::Node* parent, eng::Vec2 leftCentre, float width, int z) {
    Bar bar;
    bar.track = addSprite(parent, kTrack, {0.f, 0.5f}, leftCentre, z);
    bar.fill = addSprite(parent, kFill, {0.f, 0.5f}, leftCentre, z);
    bar.width = width;
    for (eng::Sprite* part : {bar.track, bar.fill}) {
        if (!part) continue;
        const eng::Size size = part->getContentSize();
        // Stretches the picture to the wanted size. A picture without width or height is left
        // alone to avoid dividing by zero.
        if (size.width > 0.f) part->setScaleX(width / size.width);
        if (size.height > 0.f) part->setScaleY(kBarHeight / size.height);
    }
    setShare(bar, 0.f);
    return bar;
}

void GoalPanel::setShare(Bar& bar, float share) {
    if (!bar.fill) return;
    const float width = bar.fill->getContentSize().width;
    // A sliver narrower than the bar's round end would draw as a squashed blob: none instead.
    bar.fill->setVisible(share * bar.width >= kBarHeight * 0.6f);
    // For a bar 500 wide, a picture 100 wide and a share of 0.25, the scale is 1.25 and 125 units
    // are drawn. The clamp keeps a share above 1 inside the track.
    if (width > 0.f) bar.fill->setScaleX(bar.width * std::clamp(share, 0.f, 1.f) / width);
}

void GoalPanel::build(eng::Node* parent, float bottom, float top, const std::string& languageFont,
                      const Texts& texts, bool withNextRow) {
    const float band = top - bottom;
    // Returns before plate_ is set, which is how show later knows that there is nothing to fill.
    if (!parent || band < kLowestBand) return;
    texts_ = texts;
    const eng::Rect visible = VisibleRect::getVisibleRect();

    float plateTop = top;
    if (band >= kGarlandBand) {
        if (eng::Sprite* garland = addSprite(parent, kGarland, {0.5f, 1.f}, {visible.midX(), top + 10.f}, 1)) {
            const float width = garland->getContentSize().width;
            if (width > 0.f) garland->setScale(visible.size.width / width);
            garland->setName("garland");
        }
        plateTop = top - kGarlandDrop;
    }
    // 6 % of the free height on either side, held between 4 and 24: a height of 300 gives 18, and
    // one of 500 gives 24 instead of 30.
    const float margin = std::clamp((plateTop - bottom) * 0.06f, 4.f, 24.f);
    plateRect_ = eng::Rect(visible.minX() + kPlateSide, bottom + margin, visible.size.width - 2.f * kPlateSide,
                           plateTop - bottom - 2.f * margin);

    // The plate: two rounded caps and a middle stretched between them.
    eng::Node* plate = eng::Node::create();
    if (!plate) return;
    plate->setName("goal_plate");
    parent->addChild(plate, 1);
    plate_ = plate;
    eng::Sprite* upper = addSprite(plate, kPlateCap, {0.5f, 1.f}, {plateRect_.midX(), plateRect_.maxY()}, 0);
    eng::Sprite* lower = addSprite(plate, kPlateCap, {0.5f, 0.f}, {plateRect_.midX(), plateRect_.minY()}, 0);
    // Held to half the plate so that two caps do not overlap on a low one. Without the upper cap
    // this is 0 and the middle piece covers the full height.
    const float cap = upper ? std::min(upper->getContentSize().height, plateRect_.size.height * 0.5f) : 0.f;
    for (eng::Sprite* part : {upper, lower}) {
        if (!part) continue;
        const eng::Size size = part->getContentSize();
        if (size.width > 0.f) part->setScaleX(plateRect_.size.width / size.width);
        if (size.height > 0.f) part->setScaleY(cap / size.height);
    }
    // One cap picture serves both ends, mirrored for the bottom.
    if (lower) lower->setFlipY(true);
    if (eng::Sprite* middle = addSprite(plate, kPlateMid, {0.5f, 0.5f}, {plateRect_.midX(), plateRect_.midY()}, 0)) {
        const eng::Size size = middle->getContentSize();
        if (size.width > 0.f) middle->setScaleX(plateRect_.size.width / size.width);
        // The extra 2 units let the centred middle reach 1 unit under each cap, so no gap shows at
        // the joins. A plate of 100 with caps of 30 gets a middle of 42.
        if (size.height > 0.f) middle->setScaleY(std::max(0.f, plateRect_.size.height - 2.f * cap + 2.f) / size.height);
    }

    // Rows from the top, spread evenly down the plate.
    const float height = plateRect_.size.height;
    const bool captionRow = height >= kCaptionPlate;
    const bool secondRow = withNextRow && height >= kSecondRowPlate;
    // The goal bar's row is always there; the other two depend on the height.
    const int rows = 1 + (captionRow ? 1 : 0) + (secondRow ? 1 : 0);
    // The rows split the height into rows + 1 equal gaps. Two rows on a plate 120 high lie 40 and
    // 80 below its top.
    auto rowY = [&](int i) { return plateRect_.maxY() - height * static_cast<float>(i + 1) / static_cast<float>(rows + 1); };
    const float left = plateRect_.minX() + kInset, right = plateRect_.maxX() - kInset;
    int row = 0;
    if (captionRow) {
        caption_ = addLine(parent, languageFont, {0.f, 0.5f}, {left, rowY(row)}, "goal");
        value_ = addLine(parent, "yellow_num.fnt", {1.f, 0.5f}, {right, rowY(row)}, "goalValue");
        // The caption may take 60 % of the row, and show gives the number what remains.
        captionRoom_ = (right - left) * 0.6f;
        ++row;
    }
    goalBar_ = addBar(parent, {left, rowY(row)}, right - left, 1);
    ++row;
    if (secondRow) {
        if (texts_.counter.empty()) {
            next_ = addLine(parent, languageFont, {0.5f, 0.5f}, {plateRect_.midX(), rowY(row)}, "next");
        } else {
            counterCaption_ = addLine(parent, languageFont, {0.f, 0.5f}, {left, rowY(row)}, "counterCaption");
            fitLine(counterCaption_, texts_.counter, (right - left) * 0.4f, 0.8f);
            // Measured after fitLine has set the scale, since the content size alone is unscaled.
            // The bar starts 16 to the right of the caption as drawn.
            const float captionWidth =
                counterCaption_ ? counterCaption_->getContentSize().width * counterCaption_->getScaleX() : 0.f;
            const float barLeft = left + captionWidth + 16.f;
            counterBar_ = addBar(parent, {barLeft, rowY(row)}, right - barLeft, 1);
        }
    }
}

void GoalPanel::show(const Values& values) {
    if (!plate_) return;
    const bool reached = values.goal > 0 && values.score >= values.goal;
    // A score of 340 with a goal of 1000 gives 0.34. With no goal, any score above 0 fills the
    // bar, though the goal does not count as reached.
    goalShare_ = values.goal > 0 ? std::min(1.f, static_cast<float>(values.score) / static_cast<float>(values.goal))
                                 : (values.score > 0 ? 1.f : 0.f);
    setShare(goalBar_, goalShare_);
    fitLine(caption_, reached ? texts_.reached : texts_.goal, captionRoom_, 0.8f);
    if (value_) {
        // No goal yet (a first game of a mode): the score alone.
        const std::string text =
            std::to_string(values.score) + (values.goal > 0 ? "/" + std::to_string(values.goal) : std::string());
        // The row less the caption's share and a gap of 16: a plate 600 wide has 548 inside the
        // insets, 328.8 for the caption and 203.2 for the number.
        const float room = plateRect_.size.width - 2.f * kInset - captionRoom_ - 16.f;
        fitLine(value_, text, room, 0.8f);
    }
    // A negative value leaves the line's last text standing.
    if (next_ && values.next >= 0)
        fitLine(next_, texts_.nextPre + std::to_string(values.next) + texts_.nextPost,
                plateRect_.size.width - 2.f * kInset, 0.8f);
    // Without a positive full count the bar keeps its last state, which also avoids dividing by
    // zero. A counter below 0 is taken as 0, and one past full is clamped in setShare.
    if (counterBar_.fill && values.full > 0)
        setShare(counterBar_, static_cast<float>(std::max(0, values.counter)) / static_cast<float>(values.full));
}
