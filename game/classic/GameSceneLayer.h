#pragma once
// The classic mode's screen: the HUD from the two bar armatures, the board it owns for its
// lifetime, the item bar, the mascots and the score effects, and the parent of the pause,
// continue, picker and shop popups. Every level gets a new one.
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/board/BoardScreen.h"
#include "game/board/ClassicBoardEvents.h"
#include "game/screens/ColourPicker.h"
#include "game/screens/ItemBar.h"
#include "game/screens/MascotTrio.h"
#include "game/screens/ScoreEffects.h"
#include "game/screens/TipsTable.h"

namespace eng {
class Armature;
class Bone;
class Label;
class Menu;
class Scene;
}  // namespace eng
class Tessel;

class GameSceneLayer : public eng::Layer, public BoardTouch, public ClassicBoardEvents, public PaintTarget {
public:
    static constexpr int kTag = 666;

    static GameSceneLayer* create();
    // A new scene holding a new screen; null when the screen could not be built.
    static eng::Scene* scene();
    GameSceneLayer();
    ~GameSceneLayer() override;
    bool init() override;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    virtual bool armatureClicked(const std::vector<eng::Bone*>* bones);

    // --- what the board calls -------------------------------------------------------------
    void onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) override;
    void displayLevelPass() override { effects_.displayLevelPass(); }
    void displayLeftScore(int step) override { effects_.displayLeftScore(step); }
    void hideleftscore() override { effects_.hideleftscore(); }
    void OnOpenTouch() override;
    void OnCloseTouch() override;
    // The screen's own parts the board talks to directly.
    BoardScreen boardScreen() { return BoardScreen{this, this, &effects_, &mascots_, &items_}; }

    // --- the screen's effects and items, as the board and the popups reach them -----------
    void playflash(float x, float y, int colour) { effects_.playflash(x, y, colour); }
    void showFlyingScore(int row, int col, int points) { effects_.showFlyingScore(row, col, points); }
    void CongratsOnNumBlocks(int count) { effects_.CongratsOnNumBlocks(count); }
    void hitCandy1() { mascots_.hitCandy1(); }
    void hitCandy2() { mascots_.hitCandy2(); }
    bool getIsBombing() const { return items_.getIsBombing(); }
    void setIsBombing(bool armed) { items_.setIsBombing(armed); }
    bool getIsPainting() const { return items_.getIsPainting(); }
    void setIsPainting(bool armed) { items_.setIsPainting(armed); }
    bool getIsLightning() const { return items_.getIsLightning(); }
    void setIsLightning(bool armed) { items_.setIsLightning(armed); }
    void useBomb() { items_.useBomb(); }
    void useLightning() { items_.useLightning(); }
    void displayInfo(int which) { effects_.displayInfo(which); }
    void displayPainting(int row, int col, int colour);

    // --- the colour picker ----------------------------------------------------------------
    bool onItemPaint(int row, int col, int colour) override;
    void usePaint() override { items_.pay(ItemKind::Paint); }
    void useRefresh() { items_.pay(ItemKind::Refresh); }

    // --- buttons --------------------------------------------------------------------------
    void plusCallback() { items_.pressPlus(); }
    void bombCallback() { items_.pressBomb(); }
    void paintCallback() { items_.pressPaint(); }
    void lightningCallback() { items_.pressLightning(); }
    void rainbowCallback() { items_.pressRefresh(); }
    void pauseCallback();

    // --- the rest of the screen -----------------------------------------------------------
    void candyMoveIn(bool in);
    void displayLevel();
    void animationEvent2();
    void updateItems(float) { items_.updateItems(); }
    int getBombNum() const { return items_.getBombNum(); }
    void setBombNum(int balance) { items_.setBombNum(balance); }

    // --- inspection (runner dump, tests) --------------------------------------------------
    Tessel* getBoard() const { return board_.get(); }
    bool isFreshLevel() const { return fresh_; }
    bool isCompleted() const { return completed_; }
    const ItemBar& getItemBar() const { return items_; }
    const ScoreEffects& getEffects() const { return effects_; }
    const MascotTrio& getMascots() const { return mascots_; }
    eng::Menu* getMenu() const { return menu_; }
    const std::vector<eng::RefPtr<eng::Armature>>& getArmatures() const { return armatures_; }
    eng::Armature* getTopBar() const { return top_; }
    eng::Armature* getBottomBar() const { return bottom_; }
    float getBarScale() const { return barScale_; }
    // A HUD label by its role: score, best, stage, target, currency, info, bombs, paints,
    // refreshes, lightnings, bonus1, bonus2. Null when it was not built.
    eng::Label* labelFor(const std::string& role) const;

private:
    void completeScreen();
    void buildMenu();
    eng::Rect box(eng::Armature* armature, const char* bone);

    std::vector<eng::RefPtr<eng::Armature>> armatures_;
    eng::Menu* menu_ = nullptr;  // children of this layer, as are the raw pointers below
    TipsTable tips_;
    eng::Label* bestLabel_ = nullptr;
    eng::Label* stageLabel_ = nullptr;
    eng::Label* targetLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* infoLine_ = nullptr;
    eng::Label* bonusLine1_ = nullptr;
    eng::Label* bonusLine2_ = nullptr;
    eng::Armature* bottom_ = nullptr;
    eng::Armature* top_ = nullptr;
    float barScale_ = 1.f;
    eng::RefPtr<Tessel> board_;
    ItemBar items_;
    MascotTrio mascots_;
    ScoreEffects effects_;
    std::string language_;
    std::string languageFont_;
    bool fresh_ = true;
    bool completed_ = false;

    struct Boxes {
        eng::Rect bestscore, score, stage, target, starnum, congrats, add, bomb, brush, refresh, lightning, pause;
    } boxes_;
};
