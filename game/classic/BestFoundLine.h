#pragma once
// The line a classic level's end shows: the best play found for the board the level was
// dealt ("Best found on this board: 4,005 — you scored 1,470"). The search starts when the
// board is dealt and runs off the frame budget (BestFoundJob); the line appears with the
// leftover lines once the level has ended, if the search is done by then or finishes while
// the level's end is still on screen, and moves into the continue offer's panel after a lost
// level. It is never shown while the level is played.
//
// A level resumed part way from its saved game has no deal any more: the search takes the
// board as resumed, and what the level had earned before counts on both sides.
#include <json/json.h>

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "game/board/BoardGrid.h"

namespace eng {
class Label;
class Node;
}  // namespace eng
class BestFoundJob;
class TipsTable;

class BestFoundLine {
public:
    BestFoundLine();
    ~BestFoundLine();

    // The level begins on this board, from `levelStartScore`; `score` is the score now (above
    // the start when the level resumes part way). Settings: `best_found_nodes` (0: no line),
    // `best_found_wait`.
    void start(const BoardGrid& board, int levelStartScore, int score);
    // Once a frame (the thread-free form searches a slice).
    void onFrame();
    // The level has ended with this score: the line shows under `under` (the last leftover
    // line) on `screen` as soon as the best is known.
    void levelEnded(eng::Node* screen, const eng::Label* under, const TipsTable& tips, const std::string& font,
                    int score);
    // The leftover lines went (a lost level's offer comes next).
    void hide();
    // The continue offer is up: the line goes into its panel, fitted to the room the panel's
    // art keeps for it (in the popup's coordinates).
    void joinPopup(eng::Node* popup, const eng::Rect& room);
    // The screen leaves: the search stops.
    void stop();

    // For the runner's dump: best (null until known), the level's score so far, and whether the
    // line shows.
    Json::Value dump(int score) const;
    eng::Label* label() const { return label_.get(); }

    // "4,005": thousands apart, as the line shows them.
    static std::string groupedNumber(int value);

private:
    void show();
    void place();

    eng::RefPtr<eng::Label> label_;
    std::string text1_, text2_;
    const eng::Label* under_ = nullptr;
    eng::Rect room_;
    bool inPopup_ = false;
    bool ended_ = false;
    bool hidden_ = false;
    int levelStart_ = 0;
    int levelScore_ = 0;
    int bestScore_ = -1;  // with what the level had earned before the board searched
    long budget_ = 0;
    // Last: it stops (and joins its worker) before anything it reports to goes.
    std::unique_ptr<BestFoundJob> job_;
};
