#pragma once
// A player for the step and time modes: from the main menu's mode button it plays game after
// game through the real screens, replaying from the result screen, and checks after every
// frame the rules of the refilling board (RefillInvariants), that each game ends on exactly
// one result screen showing the sum of its pops and storing min(score / 1000, 10), and that
// the classic saved game is the same byte for byte as before the first game.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/modes/RefillInvariants.h"
#include "tools/bot/BotBase.h"

class ModeScreen;
class RefillBoard;
class Resultlayer;

class ModeBot : public BotBase {
public:
    ModeBot(const BotOptions& options, const std::string& dataDir);
    ~ModeBot() override;

private:
    void act() override;
    void stepFrame() override;
    bool done() override;
    void started() override;
    void ended() override;
    void locate(BrokenInvariant& where) const override;

    void screenChanged(eng::Node* screen);
    void actOnGame(ModeScreen* screen);
    void actOnResult(Resultlayer* result);
    void noticeBoard(ModeScreen* screen);
    void gameEnded(Resultlayer* result);
    // The classic game's keys as stored, raw.
    std::vector<std::string> classicSave() const;

    RefillInvariants checker_;
    // The board watched and its screen, kept alive through the frame that replaces them.
    eng::RefPtr<RefillBoard> board_;
    eng::RefPtr<ModeScreen> screen_;
    std::vector<std::string> classicSave_;
    unsigned tappedSerial_ = ~0u;
    long boardFrame_ = 0;
    double boardStartTime_ = 0;
    int groups_ = 0;
    int balanceBefore_ = 0;
    int resultsThisGame_ = 0;
    bool replayPressed_ = false;
};
