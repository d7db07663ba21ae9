#pragma once
// The screen that ends a step or a time game: the mode's title, the final score, one unit
// of item currency for every full 1000 points (ten at most), each shown on its own slot,
// and three buttons: the shop, the main menu, and the same mode again.
//
// It also shows the mode's best score, a line when this game set it, and what the slots
// pay. In a frame taller than 2:3 the panel grows into the height, its parts spread.
//
// The whole payout was stored when the game's outcome became known (ModeOutcome.h); the
// slots only show it, one after another, so leaving or killing the game before or while
// they play loses nothing.
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/nouns/GameClass.h"
#include "game/screens/ButtonFocus.h"
#include "game/shell/KeyTarget.h"

namespace eng {
class Label;
class Menu;
class Scene;
}  // namespace eng

class Resultlayer : public eng::Layer, public KeyTarget {
public:
    // The arrows and Tab walk the three buttons once they are enabled, Enter presses one.
    void onGameKey(GameKey key, bool revealOnly) override { focus_.onKey(key, revealOnly); }
    Json::Value focusState() const override { return focus_.focusState(); }
    std::vector<std::string> buttonNames() const override { return focus_.names(); }
    static constexpr int kMaxRewards = 10;
    static constexpr int kPointsPerReward = 1000;

    // The best score before this game, when the caller knows it: the "new best" line then
    // tells a tie from a record.
    static constexpr int kBestUnknown = -1;
    static Resultlayer* create(int bestBefore = kBestUnknown);
    // A new scene holding a new result screen; null when it could not be built.
    static eng::Scene* scene(int bestBefore = kBestUnknown);
    bool init() override { return init(kBestUnknown); }
    bool init(int bestBefore);
    void onExit() override;
    // The outcome as a screen reader tells it: the mode, the score, the stars won, a new best.
    void speakOutcome() const;
    // Only a screen without its panel takes the back key: it leads to the main menu.
    void onBackKey() override { returnCallback(); }

    void plusCallback();
    void returnCallback();
    void replayCallback();
    void onCloseTouch();
    void onOpenTouch();

    // One unit per full 1000 points, ten at most.
    static int rewardCount(int score);

    // --- inspection (runner dump, tests) --------------------------------------------------
    GameClass getMode() const { return mode_; }
    int getScore() const { return score_; }
    int getRewardCount() const { return rewards_; }
    int getRewardsShown() const { return shown_; }
    bool buttonsEnabled() const;
    eng::Label* getCurrencyLabel() const { return currencyLabel_; }
    eng::Label* getScoreLabel() const { return scoreLabel_; }
    int getBestScore() const { return best_; }
    bool isNewBest() const { return newBest_; }
    eng::Armature* getPanel() const { return panel_; }

private:
    void buildPanel();
    void buildButtons();
    // Shows reward k (1..n) on its slot; the next follows when its movement completes.
    void showReward(int k);
    void rewardShown(int k);
    void showBalance();
    // The best score, the new-best line and what the slots pay, each fitted to its box.
    void buildLines();

    std::vector<eng::RefPtr<eng::Armature>> armatures_;
    eng::Menu* menu_ = nullptr;  // children of this layer, as are the raw pointers below
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* currencyLabel_ = nullptr;
    eng::Armature* panel_ = nullptr;
    eng::Rect currencyBox_;
    eng::Rect rewardBoxes_[kMaxRewards];
    int rewards_ = 0;
    int shown_ = 0;
    GameClass mode_ = GameClass::Classic;
    int score_ = 0;
    int best_ = 0;
    bool newBest_ = false;
    bool leaving_ = false;
    ButtonFocus focus_;
};
