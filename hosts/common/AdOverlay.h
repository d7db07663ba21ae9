#pragma once
// What the desktop and the browser show for the phone's ad service. With AdMode::StandIn, the
// stand-ins, honest about what they are: a banner strip, an interstitial card the player
// clicks away, and a rewarded card with a 5-second countdown (watched to the end reports
// success; closed early, failure). With AdMode::None (no ad network: the default) no banner
// or interstitial shows, and the rewarded call brings the game's own bonus card instead
// (BonusCard): its button reports success, its close face failure.
// Drawn by the host over the finished frame, in design units; while a card is up it takes
// every click, so the game below sees none.
#include <json/json.h>

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "game/app/GameRuntime.h"
#include "hosts/common/AdMode.h"
#include "hosts/common/BonusCard.h"

namespace eng { class Label; }

class AdOverlay : public HostOverlay {
public:
    enum class Card { None, Interstitial, Rewarded, Bonus };
    static constexpr float kRewardSeconds = 5.f;

    explicit AdOverlay(AdMode mode);
    ~AdOverlay() override;

    AdMode mode() const { return mode_; }
    // Whether showBanner puts a banner on screen (the game's hasBannerAd).
    bool showsBanners() const { return mode_ == AdMode::StandIn; }
    void showBanner();
    void hideBanner() { banner_ = false; }
    bool bannerShown() const { return banner_; }
    // A second card while one is up is ignored (the phone's service would refuse it too).
    void showInterstitial();
    // The stand-in's rewarded card, or the bonus card where no ad network exists.
    void showRewarded();
    Card card() const { return card_; }
    bool blocksInput() const { return card_ != Card::None; }
    float rewardSecondsLeft() const { return card_ == Card::Rewarded ? remaining_ : 0.f; }
    // What the dump's "ads" section says: banner, card ("rewarded", "interstitial", "bonus"
    // or null) and secondsLeft.
    Json::Value dumpState() const;

    // How a rewarded card ended: true when watched to the end. Called on the main thread.
    void setRewardHandler(std::function<void(bool watched)> handler) { onReward_ = std::move(handler); }
    // A stand-in rewarded card covers the game as a phone's ad does, which sends the game to
    // the background: true when one starts, false when it ends (before its reward is
    // answered). The bonus card is the game's own and covers nothing.
    void setCoverHandler(std::function<void(bool covered)> handler) { onCover_ = std::move(handler); }
    // Labels use this font when it exists ("zh/font1.fnt"); without it the cards are shapes only.
    void setFont(const std::string& fntName) { fontName_ = fntName; }
    // The language's font and the words the cards say: how to close the interstitial, what
    // watching the rewarded card to the end gives. Reads the game's tips table of the language.
    void setLanguage(const std::string& languageCode);
    const std::string& closeHint() const { return closeHint_; }
    const std::string& rewardHint() const { return rewardHint_; }

    // The ad service's answer as a script gives it: ends the rewarded (or bonus) card if one
    // is up and reports the outcome either way.
    void answerRewarded(bool watched);

    void update(float dt) override;
    // The rewarded card counts down and the bonus card moves on their own; the banner and
    // the interstitial stand still.
    bool isIdle() const override { return card_ == Card::None || card_ == Card::Interstitial; }
    // A click in design units; true when the overlay took it.
    bool click(eng::Vec2 design, const eng::Rect& visible);
    // While a card is up it takes every touch, whether or not it hit a button.
    bool takeTouch(eng::Vec2 design, const eng::Rect& visible) override;
    void draw(eng::RenderQueue& queue, const eng::Rect& visible) override;

    // Card layout, public for hit tests (the bonus card's are BonusCard's).
    static eng::Rect cardRect(const eng::Rect& visible);
    static eng::Rect closeRect(const eng::Rect& visible);
    static eng::Rect bannerRect(const eng::Rect& visible);
    const BonusCard& bonusCard() const { return bonus_; }

private:
    void finishRewarded(bool watched);
    // Centred at `at`, at `scale` or smaller so it stays within `width`.
    void drawText(eng::RenderQueue& queue, const std::string& text, eng::Vec2 at, float scale, float width = 0.f);

    void drawStandIns(eng::RenderQueue& queue, const eng::Rect& visible);

    AdMode mode_;
    BonusCard bonus_;
    bool banner_ = false;
    Card card_ = Card::None;
    float remaining_ = 0.f;
    std::function<void(bool)> onReward_;
    std::function<void(bool)> onCover_;
    std::string fontName_;
    std::string closeHint_;
    std::string rewardHint_;
    eng::RefPtr<eng::Label> label_;
    bool labelTried_ = false;
};
