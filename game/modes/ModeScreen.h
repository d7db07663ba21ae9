#pragma once
// What the step and the time screens share: the game screen with the mode's word on the top
// bar, its intro movement and banner, a counter (moves or seconds) over the target box, a
// refilling board, flying numbers that pay their points when they land, and the way to the
// result screen once every number has landed. GameSceneStep and GameSceneTime add their
// board, their popups and what only their mode does.
#include <string>

#include "game/modes/ModeBoardEvents.h"
#include "game/screens/GameScreen.h"

class RefillBoard;

class ModeScreen : public GameScreen {
public:
    struct Mode {
        GameScreen::Art art;
        // The top bar's intro movement and the tips key of the banner's upper line.
        const char* intro;
        const char* bannerTip;
        // The counter's value when the HUD is completed.
        int counterStart;
        // The mode's best score as stored.
        int (*bestScore)();
        // The tips key of the goal panel's counter bar ("moves left", "time left").
        const char* counterTip;
    };


    // A popped piece's number flies to the score box and pays its points when it lands.
    void showFlyingScore(int row, int col, int points) { effects_.showFlyingScore(row, col, points); }
    void onShowPlusScore(int points);
    // The moves or the seconds are used up: the game is settled at once with the points still
    // to pop and to land (ModeOutcome.h).
    void settleOutcome(int pointsToPop);
    // The result screen replaces this one as soon as every flying number has landed, once,
    // whatever the board asks for meanwhile.
    void requestResult();
    bool isResultRequested() const { return resultRequested_; }

    void pauseCallback() override;
    void displayLevel() override;

    RefillBoard* getBoard() const;

protected:
    ModeScreen() = default;
    bool initMode(const Mode& mode);
    void completeScreen() override;
    // The mode's HUD events, as the board sends them.
    void showEvent(ModeHudEvent event, int value, unsigned extra);
    void showCounter(int value);
    int counter() const { return counter_; }
    // The score once every number still flying has landed.
    int scoreToCome() const;

    virtual RefillBoard* makeBoard() = 0;
    // The mode's pause popup, or null.
    virtual eng::Node* makePausePopup() = 0;
    // What the pause button does to the game before the popup opens.
    virtual void onPause() {}

    void buildBoard() override;
    // The score towards the best score the game started with, and the counter as a bar.
    GoalPanel::Texts goalTexts() const override;
    GoalPanel::Values goalValues() const override;
    void presetNumbers() override;
    // Every step or time game starts fresh, with its intro.
    bool freshStart() const override { return true; }

private:
    Mode mode_{};
    int bestAtStart_ = 0;
    int counter_ = 0;
    bool resultRequested_ = false;
    // The best score the label shows; it keeps counting up with the landings after the
    // settled game has already stored the final best.
    int bestShown_ = 0;
};
