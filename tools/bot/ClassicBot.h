#pragma once
// A player for the classic mode: boots the real game headless, starts from the main menu,
// taps groups on the board, answers the continue offer, and checks the board's rules after
// every frame. One run is one seed; the summary tells what happened and, when a rule broke,
// how to get back to that frame.
#include <random>
#include <string>

#include "engine/core/Ref.h"
#include "game/board/BoardInvariants.h"
#include "game/progress/ViveRazeManager.h"
#include "tools/bot/BotBase.h"
#include "tools/bot/RestMoment.h"

class GameSceneLayer;
class Tessel;
namespace eng {
class Node;
}

class ClassicBot : public BotBase {
public:
    // The data folder must exist and be private to this run. A relaunch (see Relaunches.h)
    // plays its part of the run and must resume `saved`, what the launch before left.
    ClassicBot(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan = LaunchPlan(),
               const RestMoment& saved = RestMoment());
    // The last moment at rest the game passed through: what its saved game must be now.
    const RestMoment& lastRest() const { return lastRest_; }
    ~ClassicBot() override;

private:
    enum class Choice { None, Continue, GiveUp };

    void act() override;
    void stepFrame() override;
    bool done() override;
    void started() override;
    void ended() override;
    void locate(BrokenInvariant& where) const override;

    void actOnClassic(GameSceneLayer* screen);
    bool answerPopup(eng::Node* screen);
    void screenChanged(eng::Node* screen);
    void noticeBoard(GameSceneLayer* screen, Tessel* board);
    void noticeLevelEnd(Tessel& board);
    // Solves the level's board as it appeared (with --solver-nodes above 0).
    void solveLevel(const Tessel& board);
    // Spends a free item use on this board instead of a tap; false when none was used.
    bool useItem(GameSceneLayer* screen, Tessel& board);
    void checkHud();
    void countItemUses();
    // What the game holds now, as a moment of the given kind.
    RestMoment momentNow(RestMoment::Kind kind) const;
    // After each frame: the board at rest, or the level's end, becomes the last moment.
    void noteRest();
    // The first board of a relaunch must be the saved game the launch before left.
    void checkRestored(const Tessel& board);

    BoardInvariants checker_;
    RestMoment saved_;     // what this launch must resume (None: the first launch)
    RestMoment lastRest_;  // the last moment at rest seen (starts as saved_)
    bool restoreChecked_ = false;

    // The board the checker watches, and its screen: both kept alive through the frame that
    // replaces them, since the checker reads the board after that frame.
    eng::RefPtr<Tessel> board_;
    eng::RefPtr<GameSceneLayer> boardScreen_;
    // A board whose level the continue popup has closed: the popup resets the score behind
    // it, so it is watched no more. Held so no new board can take its address meanwhile.
    eng::RefPtr<Tessel> retiredBoard_;
    unsigned tappedSerial_ = ~0u;      // the running state the bot last tapped in
    std::mt19937_64 thinking_;         // its own stream, so --think never changes the picks
    long thinkLeft_ = -1;              // frames still to wait before the next tap; -1: not drawn
    std::mt19937_64 itemChance_;       // likewise for --items
    StarColor paintColour_ = StarColor::Empty;             // the colour to pick once the colour picker is up
    long boardFrame_ = 0;
    double boardStartTime_ = 0;
    int levelStartScore_ = 0;
    // The best found for this level (-1: not solved), and the plan's solves when its board
    // appeared: a solve after that means the solver policy left its line.
    int levelSolver_ = -1;
    int solvesAtBoard_ = 0;
    int groupsThisLevel_ = 0;
    bool levelSettled_ = false;
    double settleTime_ = 0;

    // What the next board must look like, from how the previous level ended.
    enum class Expect { Nothing, NextLevel, SameLevel, NewGame } expect_ = Expect::NewGame;
    int expectLevel_ = 1;
    int expectScore_ = 0;
    int expectCurrency_ = -1;

    Choice choice_ = Choice::None;
    ViveRazeManager::FreeItems freeCounts_{0, 0, 0, 0};  // as last counted
    int balance_ = 0;
    bool scoreTampered_ = false;
    bool labelTampered_ = false;
};
