#pragma once
// The classic mode's screen: the shared game screen with the stage and target, the
// leftover-bonus lines and the stage-clear badge, the board it owns for its lifetime, and
// the parent of the pause, continue, picker and shop popups. Every level gets a new one.
#include <string>

#include "game/board/ClassicBoardEvents.h"
#include "game/classic/BestFoundLine.h"
#include "game/screens/GameScreen.h"

namespace eng {
class Label;
class Scene;
}  // namespace eng
class Tessel;

class GameSceneLayer : public GameScreen, public ClassicBoardEvents {
public:
    static GameSceneLayer* create();
    // A new scene holding a new screen; null when the screen could not be built.
    static eng::Scene* scene();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    std::string spokenStanding() const override;

    // --- what the board calls -------------------------------------------------------------
    void onGuiEvent(GUI_EVENT_TYPE event, int value, unsigned extra) override;
    void displayLevelPass() override { effects_.displayLevelPass(); }
    void displayLeftScore(int step) override;
    void hideleftscore() override;
    void showFlyingScore(int row, int col, int points) { effects_.showFlyingScore(row, col, points); }

    void pauseCallback() override;
    void displayLevel() override;

    // --- inspection (runner dump, tests) --------------------------------------------------
    Tessel* getBoard() const;
    // The best play found for the level's board, shown when the level ends.
    BestFoundLine& bestFoundLine() { return bestFound_; }
    bool isFreshLevel() const { return fresh_; }

protected:
    void completeScreen() override;
    void buildBoard() override;
    eng::Node* makePicker(int row, int col, StarColor colour) override;
    // stage, bonus1, bonus2
    eng::Label* modeLabel(const std::string& role) const override;
    // The stage number, and the two leftover-bonus lines.
    void addNumberLabels() override;
    void addLineLabels() override;
    std::vector<std::pair<std::string, eng::Rect>> hudBoxes() const override;
    // The score towards the level's target, and the next level's target.
    GoalPanel::Texts goalTexts() const override;
    GoalPanel::Values goalValues() const override;
    void presetNumbers() override;
    bool freshStart() const override { return fresh_; }

private:
    eng::Label* stageLabel_ = nullptr;
    eng::Rect stageBox_;
    eng::Label* bonusLine1_ = nullptr;
    eng::Label* bonusLine2_ = nullptr;
    bool fresh_ = true;
    BestFoundLine bestFound_;
};
