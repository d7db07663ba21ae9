#pragma once
// What every player bot shares, whatever mode it plays: the game booted headless on a
// private folder at the seed's clock, the loop of act-then-frame until the run is done,
// pressing buttons and tapping cells as a player would, leaving the main menu, the stall
// watch and the summary's bookkeeping. ClassicBot and ModeBot add what their mode needs.
#include <chrono>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessGame.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/BotSummary.h"
#include "tools/bot/GroupPolicy.h"

namespace eng {
class Node;
}

// One launch of a run that quits and kills the game now and then (--kill-every); the
// default is a whole run in one launch.
struct LaunchPlan {
    int index = 0;          // 0 the first launch
    long frameBudget = 0;   // frames this launch plays at most; 0 no limit
    long framesBefore = 0;  // frames the run played in the launches before
    int levelsBefore = 0;   // levels ended in the launches before
};

class BotBase {
public:
    // The data folder must exist and be private to this run.
    BotBase(const BotOptions& options, const std::string& dataDir, const LaunchPlan& plan = LaunchPlan());
    virtual ~BotBase();
    BotSummary run();
    // Ends the run after the current frame, with the summary so far; safe from a signal handler.
    static void requestStop();
    static bool stopWasRequested();

protected:
    // Longer than any level or game can take with a player who taps as soon as the board
    // lets them; past it the game is stuck somewhere, which is a fault in its own right.
    static constexpr double kStallSeconds = 600.0;

    // What to do before the next frame, and the frame itself with its checks.
    virtual void act() = 0;
    virtual void stepFrame() = 0;
    // The run's own end (levels or games done); the minutes are the base's.
    virtual bool done() = 0;
    // Before the first frame, once the game has booted.
    virtual void started() {}
    // After the last frame.
    virtual void ended() {}

    double now() const;  // game time of this run
    // Presses a named button unless a press of the bot's is still taking effect.
    bool pressOnce(const char* name);
    bool tapCell(int row, int col);
    // Taps the group the policy picks on the grid, through the screen like a player; false
    // when there is none (or the tap could not be made). A tap after which `popping()` is
    // false breaks a rule.
    template <typename Popping>
    bool tapGroup(const BoardGrid& grid, Popping popping) {
        GroupChoice group;
        if (!policy_.pick(grid, group) || !tapCell(group.cell.row, group.cell.col)) return false;
        if (!popping()) tapDidNotPop(group);
        return true;
    }
    // Runs one frame of the game.
    void runFrame();
    // A new screen came up: the press retry and the stall watch start over.
    void noticeScreenChange(eng::Node* screen);
    // On the main menu: closes a popup over it, else presses the mode's button; a button
    // that never becomes pressable is left through the runner's start hook.
    void actOnMenu(eng::Node* menu, const char* button, const char* mode);
    // Something happened that shows the game is not stuck.
    void madeProgress() { lastProgressTime_ = now(); }
    void failIfStalled(const char* what);
    // Records the first broken rule, where the mode says the run is, and stops the run.
    void fail(const std::string& what);
    // Fails with the first of the rules a check found broken (and how many more); false
    // when none was.
    bool failOnBroken(const std::vector<std::string>& broken);
    // The level or game of the run now, for a broken rule: level shown, index from 1, and
    // the frame since that level's or game's board appeared.
    virtual void locate(BrokenInvariant& where) const = 0;

    BotOptions options_;
    std::string dataDir_;
    LaunchPlan plan_;
    HeadlessGame game_;
    GroupPolicy policy_;
    BotSummary summary_;
    bool stop_ = false;
    double screenSince_ = 0;
    eng::Node* lastScreen_ = nullptr;  // identity only, never dereferenced

private:
    bool finished();
    void tapDidNotPop(const GroupChoice& group);

    double lastPress_ = -1;
    double lastProgressTime_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
};
