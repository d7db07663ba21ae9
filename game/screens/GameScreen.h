#pragma once
// What the three game screens share: the HUD from the two bar armatures, the score, best
// and group-line labels, the label over the target box, the item bar, the mascots and the
// score effects, the six buttons, the intro banner, the touch handling, and the side of a
// screen every board talks to. The classic, step and time screens build on it and add what
// their mode alone shows.
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "game/board/BoardScreen.h"
#include "game/board/PlayableBoard.h"
#include "game/screens/BoardCursor.h"
#include "game/screens/ColourPicker.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/HoverPreview.h"
#include "game/screens/ItemBar.h"
#include "game/screens/MascotTrio.h"
#include "game/screens/ScoreEffects.h"
#include "game/screens/TipsTable.h"
#include "game/shell/KeyTarget.h"

namespace eng {
class Bone;
class Label;
class Menu;
}  // namespace eng

class GameScreen : public eng::Layer, public BoardTouch, public PaintTarget, public KeyTarget {
public:
    // The continue popup and the tests find a game screen by this tag.
    static constexpr int kTag = 666;

    // The top bar's mode word (its bone and the Chinese and other pictures), the intro
    // movement the top bar plays, and the name of the label over the target box.
    struct Art {
        const char* wordBone;
        const char* chineseWord;
        const char* otherWord;
        const char* targetLabel;
    };

    ~GameScreen() override;
    // Every frame the board moves and runs, once it exists.
    void update(float dt) override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    virtual bool armatureClicked(const std::vector<eng::Bone*>* bones);
    // Keys: the arrows move the board's cursor, Enter or Space tap its cell (with an armed
    // item, use it there), 1 to 4 press the bomb, paint, refresh and lightning buttons and P
    // the pause button, each only when that button could be pressed.
    void onGameKey(GameKey key, bool revealOnly) override;
    Json::Value focusState() const override;

    void OnOpenTouch() override;
    void OnCloseTouch() override;
    // The screen's own parts the board talks to directly.
    BoardScreen boardScreen() { return BoardScreen{this, this, &effects_, &mascots_, &items_}; }

    // --- effects and items, as the board, the popups and the tests reach them ----------
    void playflash(float x, float y, StarColor colour) { effects_.playflash(x, y, colour); }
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
    void displayInfo(ItemHint which) { effects_.displayInfo(which); }
    // Opens the mode's colour picker over the tapped piece, at z-order 4.
    void displayPainting(int row, int col, StarColor colour);
    bool onItemPaint(int row, int col, StarColor colour) override;
    void usePaint() override { items_.pay(ItemKind::Paint); }
    void onPickerClosed() override { effects_.clearItemHint(ItemHint::None); }
    void useRefresh() { items_.pay(ItemKind::Refresh); }

    // --- buttons --------------------------------------------------------------------------
    void plusCallback() { items_.pressPlus(); }
    void bombCallback() { items_.pressBomb(); }
    void paintCallback() { items_.pressPaint(); }
    void lightningCallback() { items_.pressLightning(); }
    void rainbowCallback() { items_.pressRefresh(); }
    virtual void pauseCallback() = 0;

    // --- the rest of the screen -----------------------------------------------------------
    void candyMoveIn(bool in);
    // Creates the board and starts the two schedules: the board every frame, the item
    // labels every second.
    void animationEvent2();
    void updateItems(float) { items_.updateItems(); }
    int getBombNum() const { return items_.getBombNum(); }
    void setBombNum(int balance) { items_.setBombNum(balance); }

    // --- inspection (runner dump, tests) --------------------------------------------------
    bool isCompleted() const { return completed_; }
    const ItemBar& getItemBar() const { return items_; }
    const ScoreEffects& getEffects() const { return effects_; }
    const MascotTrio& getMascots() const { return mascots_; }
    const HoverPreview& getHoverPreview() const { return hover_; }
    const GoalPanel& getGoalPanel() const { return goal_; }
    const BoardCursor& getCursor() const { return cursor_; }
    eng::Menu* getMenu() const { return menu_; }
    const std::vector<eng::RefPtr<eng::Armature>>& getArmatures() const { return armatures_; }
    eng::Armature* getTopBar() const { return top_; }
    eng::Armature* getBottomBar() const { return bottom_; }
    float getBarScale() const { return barScale_; }
    // A HUD label by its role: score, best, info, currency, bombs, paints, refreshes,
    // lightnings, the target box's label by its name, and what the mode adds. Null when it
    // was not built.
    eng::Label* labelFor(const std::string& role) const;
    // The dump's "hover" section: the group lit under a resting mouse pointer on the game
    // screen showing (its size and worth, 0 and 0 for none); null on other screens.
    static Json::Value hoverSection();
    // Every HUD box by name (its number's or its button's), in screen coordinates.
    virtual std::vector<std::pair<std::string, eng::Rect>> hudBoxes() const;

protected:
    // The frame of a game screen, up to and including its labels: tag, start sound, touch
    // off, background, language and ads, the two bars, the tips, the first boxes, the
    // random seed, the labels, the effects and the item bar's hooks.
    bool initGameScreen(const Art& art);
    // The intro movement of the top bar; the screen completes when it has played. False
    // (with a log line) when the art has no such movement: the caller completes at once.
    bool playIntro(const char* movement);
    virtual void completeScreen() = 0;
    // What completing shares: the remaining boxes, the six buttons, the item faces and
    // labels, the mascots and the armed flags cleared.
    void completeHud(bool freshLevel);
    // The level or mode banner: two lines that come in from the right, wait and go out left.
    void showBanner(const std::string& upper, const std::string& lower, const char* upperName,
                    const char* lowerName);
    // Blinks the labels, runs the banner, then creates the board 3 s later; the mascots come in.
    void startAfterBanner(std::initializer_list<eng::Label*> blinking);
    virtual void displayLevel() = 0;
    // A HUD number changed: show it, fitted to its box (keepsNumberInBox), and give it the pulse.
    void showChangedNumber(eng::Label* label, int value, float peak, float rest);
    // The box a number label must keep to; the screen's own number labels know theirs.
    void keepsNumberInBox(eng::Label* label, const eng::Rect& box) { numberBoxes_.emplace_back(label, box); }
    // The HUD's numbers as they stand, shown (fitted, without the pulse) the moment the
    // screen is built: the plates never show blank while the bar comes in.
    virtual void presetNumbers() = 0;
    // Whether the screen starts with its intro (a fresh level or game) or resumes at once.
    virtual bool freshStart() const = 0;
    void presetNumber(eng::Label* label, int value);
    // The group line: value 0 empties it, anything else shows the group and its points
    // (and tells a screen reader: "4 blue balls, 80 points").
    void showSelectInfo(int count, unsigned points);
    // What a screen reader is told when the board comes to rest after a move ("Score 340,
    // target 1000"); "" for nothing. Said only when it differs from the last one said.
    virtual std::string spokenStanding() const { return {}; }

    // The mode's board, built when the banner has played; the screen keeps it for its own
    // lifetime through holdBoard.
    virtual void buildBoard() = 0;
    void holdBoard(eng::Node* node, PlayableBoard* board);
    eng::Node* boardNode() const { return boardNode_.get(); }
    // The mode's colour picker, or null when it cannot be built.
    virtual eng::Node* makePicker(int row, int col, StarColor colour) = 0;
    virtual eng::Label* modeLabel(const std::string&) const { return nullptr; }
    // The mode's own HUD labels, made among the shared ones of their font: labels draw in
    // the order they were made, and a run of one font is one draw call. Numbers in the
    // yellow font come after best and target, lines in the language's font after the group
    // line.
    virtual void addNumberLabels() {}
    virtual void addLineLabels() {}
    // What the goal panel of a tall frame says and shows: the mode's goal and second row.
    virtual GoalPanel::Texts goalTexts() const = 0;
    virtual GoalPanel::Values goalValues() const = 0;

    std::vector<eng::RefPtr<eng::Armature>> armatures_;
    eng::Menu* menu_ = nullptr;  // children of this layer, as are the raw pointers below
    TipsTable tips_;
    eng::Label* bestLabel_ = nullptr;
    eng::Label* targetLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* infoLine_ = nullptr;
    eng::Armature* bottom_ = nullptr;
    eng::Armature* top_ = nullptr;
    float barScale_ = 1.f;
    ItemBar items_;
    MascotTrio mascots_;
    ScoreEffects effects_;
    HoverPreview hover_;
    GoalPanel goal_;
    BoardCursor cursor_;
    std::string language_;
    std::string languageFont_;
    std::string targetLabelName_;
    bool completed_ = false;

    struct Boxes {
        eng::Rect bestscore, score, target, starnum, add, bomb, brush, refresh, lightning, pause;
    } boxes_;

private:
    void buildMenu();
    void buildGoalPanel();
    // While the top bar comes in, its numbers come in with it.
    void rideWithTopBar();
    // The group under a resting mouse pointer (or the keys' cursor, while keys are in use),
    // while the board would take a click there.
    void previewUnderPointer();
    // Presses the HUD button of that name as a tap would, when it can be pressed now.
    void pressButton(const char* name);
    void speakSelection(int count, unsigned points);
    // The board at rest: the screen reader's cells, and the standing when it changed.
    void speakWhenSettled();
    std::string lastStanding_;
    std::vector<std::pair<eng::Label*, eng::Rect>> numberBoxes_;
    std::string introMovement_;
    eng::RefPtr<eng::Node> boardNode_;
    PlayableBoard* board_ = nullptr;  // the same object as boardNode_
};
