/*
 * Holds at most one card at a time in card_ and carries it from the show calls to its end. A
 * rewarded card ends by countdown in update, by its close box in click, or by answerRewarded; the
 * bonus card ends by a button or answerRewarded. Those endings meet in finishRewarded, which
 * clears the card and then tells the handlers, while a clicked interstitial closes without a
 * report. The banner is a separate flag that does not block input. Layout is worked out from the
 * visible area on each call, so drawing and hit tests agree when given the same area.
 */
#include "hosts/common/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "game/screens/TipsTable.h"
#include "game/shell/BannerStrip.h"
#include "hosts/common/OverlayShapes.h"

using overlay::bar;
using overlay::box;
using overlay::premultiplied;

AdOverlay::AdOverlay(AdMode mode) : mode_(mode) {}

void AdOverlay::setLanguage(const std::string& languageCode) {
    setFont(languageCode + "/font1.fnt");
    TipsTable tips;
    tips.load(languageCode);
    closeHint_ = tips.get("ad_close_hint");
    rewardHint_ = tips.get("ad_reward_hint");
    bonus_.setLanguage(languageCode);
}
AdOverlay::~AdOverlay() = default;

void AdOverlay::showBanner() {
    // Without an ad network there is no banner to show; the game laid its screens out for that.
    if (showsBanners()) banner_ = true;
}

void AdOverlay::showInterstitial() {
    // As a network whose ad did not load: nothing shows, and the game does not wait for it.
    if (card_ != Card::None || mode_ == AdMode::None) return;
    card_ = Card::Interstitial;
}

void AdOverlay::showRewarded() {
    if (card_ != Card::None) {
        eng::logLine("ads: a card is already shown; rewarded ad ignored");
        return;
    }
    if (mode_ == AdMode::None) {
        // No countdown is started and no cover is reported; the card waits for a button or a
        // scripted answer.
        card_ = Card::Bonus;
        return;
    }
    card_ = Card::Rewarded;
    remaining_ = kRewardSeconds;
    // Called last, so a handler that looks at the overlay already finds the card up and the full
    // time left.
    if (onCover_) onCover_(true);
}

void AdOverlay::finishRewarded(bool watched) {
    const bool covered = card_ == Card::Rewarded;
    if (card_ == Card::Bonus) eng::logLine("ads: bonus %s", watched ? "taken" : "declined");
    else eng::logLine("ads: rewarded ad %s", watched ? "watched to the end" : "closed early");
    // Cleared before the handlers run, so one that asks for another card at once is not turned
    // away by showRewarded, and the new card is not wiped afterwards.
    card_ = Card::None;
    remaining_ = 0.f;
    if (covered && onCover_) onCover_(false);
    if (onReward_) onReward_(watched);
}

void AdOverlay::answerRewarded(bool watched) { finishRewarded(watched); }

Json::Value AdOverlay::dumpState() const {
    Json::Value ads(Json::objectValue);
    ads["banner"] = banner_;
    ads["card"] = card_ == Card::Rewarded       ? Json::Value("rewarded")
                  : card_ == Card::Interstitial ? Json::Value("interstitial")
                  : card_ == Card::Bonus        ? Json::Value("bonus")
                                                : Json::Value();
    // Zero unless the rewarded card is up, whatever remaining_ holds.
    ads["secondsLeft"] = rewardSecondsLeft();
    return ads;
}

void AdOverlay::update(float dt) {
    if (card_ == Card::Bonus) bonus_.update(dt);
    if (card_ != Card::Rewarded) return;
    // A negative step counts as zero, so it cannot lengthen the countdown.
    remaining_ -= std::max(0.f, dt);
    // Frame steps do not add up to exactly 5 s in floats; a hair left is over.
    if (remaining_ <= 1e-3f) finishRewarded(true);
}

eng::Rect AdOverlay::cardRect(const eng::Rect& v) {
    float w = v.size.width * 0.8f, h = v.size.height * 0.5f;
    return eng::Rect(v.midX() - w * 0.5f, v.midY() - h * 0.5f, w, h);
}

eng::Rect AdOverlay::closeRect(const eng::Rect& v) {
    eng::Rect c = cardRect(v);
    float s = c.size.width * 0.14f;
    // The margin to the card's top and right edges is 0.15 of the box's side. On a visible width
    // of 1000 the card is 800 wide, the box 112, and the margin 16.8.
    return eng::Rect(c.maxX() - s * 1.15f, c.maxY() - s * 1.15f, s, s);
}

eng::Rect AdOverlay::bannerRect(const eng::Rect& v) { return bannerStrip(v); }

bool AdOverlay::takeTouch(eng::Vec2 design, const eng::Rect& visible) {
    if (!blocksInput()) return false;
    // The result can be dropped, since click returns true whenever a card is up.
    click(design, visible);
    return true;
}

bool AdOverlay::click(eng::Vec2 p, const eng::Rect& visible) {
    switch (card_) {
        case Card::None: return false;
        case Card::Interstitial: card_ = Card::None; return true;
        case Card::Rewarded:
            if (closeRect(visible).containsPoint(p)) finishRewarded(false);
            return true;
        case Card::Bonus:
            // The two boxes do not overlap, so the order of these tests does not matter. A click
            // outside both changes nothing.
            if (BonusCard::takeRect(visible).containsPoint(p)) finishRewarded(true);
            else if (BonusCard::closeRect(visible).containsPoint(p)) finishRewarded(false);
            return true;
    }
    return true;
}

void AdOverlay::drawText(eng::RenderQueue& queue, const std::string& text, eng::Vec2 at, float scale, float width) {
    // The label is tried once, at the first text drawn, so a missing font is not looked up again
    // on every frame.
    if (!labelTried_) {
        labelTried_ = true;
        if (!fontName_.empty()) label_ = eng::Label::createWithBMFont(fontName_, "", eng::TextAlignment::Center);
    }
    if (!label_ || !label_->getFont()) return;
    // One label serves every text of the frame: it gets its string, place and scale and is visited
    // at once, before the next call changes them.
    label_->setString(text);
    label_->setPosition(at);
    const float natural = label_->getContentSize().width;
    // A width of 0 means no limit. With a natural width of 400, a scale of 0.9 and a limit of 300,
    // the text would take 360, so the scale drops to 0.75.
    label_->setScale(width > 0.f && natural * scale > width ? width / natural : scale);
    label_->visit(queue, eng::AffineTransform::identity(), 255);
}

void AdOverlay::draw(eng::RenderQueue& queue, const eng::Rect& visible) {
    if (card_ == Card::Bonus) bonus_.draw(queue, visible);
    else drawStandIns(queue, visible);
}

void AdOverlay::drawStandIns(eng::RenderQueue& queue, const eng::Rect& visible) {
    if (banner_) {
        eng::Rect b = bannerRect(visible);
        box(queue, b, premultiplied(40, 40, 48, 230));
        box(queue, eng::Rect(b.minX() + 8, b.minY() + 8, b.size.width - 16, b.size.height - 16),
            premultiplied(250, 214, 90, 255));
        drawText(queue, "AD", eng::Vec2(b.midX(), b.midY()), 1.f);
    }
    if (card_ == Card::None) return;
    // Pushed after the banner and before the card, so the veil dims the game and the banner but
    // not the card.
    box(queue, visible, premultiplied(0, 0, 0, 160));
    eng::Rect c = cardRect(visible);
    box(queue, c, premultiplied(255, 250, 240, 255));
    box(queue, eng::Rect(c.minX(), c.maxY() - c.size.height * 0.18f, c.size.width, c.size.height * 0.18f),
        premultiplied(236, 84, 140, 255));
    const float textWidth = c.size.width * 0.9f;
    if (card_ == Card::Interstitial) {
        drawText(queue, "AD", eng::Vec2(c.midX(), c.midY()), 2.f);
        // Any click closes it; the card says so.
        drawText(queue, closeHint_, eng::Vec2(c.midX(), c.minY() + c.size.height * 0.18f), 0.9f, textWidth);
        return;
    }
    // The close box: a white cross on a dark square, plain to see at the card's corner.
    eng::Rect x = closeRect(visible);
    box(queue, x, premultiplied(60, 60, 60, 255));
    // The stroke has a floor of 4 units, which takes over once the box is narrower than about 29.
    const float inset = x.size.width * 0.24f, stroke = std::max(4.f, x.size.width * 0.14f);
    const eng::Color4B white = premultiplied(255, 255, 255, 255);
    bar(queue, {x.minX() + inset, x.minY() + inset}, {x.maxX() - inset, x.maxY() - inset}, stroke, white);
    bar(queue, {x.minX() + inset, x.maxY() - inset}, {x.maxX() - inset, x.minY() + inset}, stroke, white);
    drawText(queue, rewardHint_, eng::Vec2(c.midX(), c.minY() + c.size.height * 0.3f), 0.8f, textWidth);
    // The bar empties as the countdown runs.
    float frac = std::clamp(remaining_ / kRewardSeconds, 0.f, 1.f);
    eng::Rect track(c.minX() + 20, c.minY() + 20, c.size.width - 40, 24);
    box(queue, track, premultiplied(200, 200, 200, 255));
    // Anchored at the left edge, so it shrinks leftwards: with 2 of the 5 seconds left it fills
    // 0.4 of the track.
    box(queue, eng::Rect(track.minX(), track.minY(), track.size.width * frac, track.size.height),
        premultiplied(90, 190, 90, 255));
    char buf[16];
    // Rounded up, so the count starts at 5 and 4.2 seconds still reads 5; 1 stays up through the
    // last second.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(remaining_)));
    drawText(queue, buf, eng::Vec2(c.midX(), c.midY()), 2.f);
}
