// What a relaunch must resume, given the last moment at rest the launch before passed
// through: exactly that board, or (after a level's end) the level that follows on a full
// deal, or a new game; the balance and the free uses as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/bot/RestMoment.h"

namespace {

// The moment the cases start from: level 3 entered with 4000 points, 321 more earned since. Its
// fields hold different values, so a mix-up between two of them shows.
RestMoment board() {
    RestMoment m;
    m.kind = RestMoment::Kind::Board;
    m.level = 3;
    m.score = 4321;
    m.levelStartScore = 4000;
    // One character per cell, 100 in all, half of them empty. Index 60 is in the empty half, so
    // the "another board" case adds a piece.
    m.grid = std::string(50, '1') + std::string(50, '0');
    m.balance = 15;
    m.freeUses[0] = 2;
    m.freeUses[3] = 1;
    return m;
}

RestMoment kindOf(RestMoment m, RestMoment::Kind kind) {
    m.kind = kind;
    return m;
}

// No empty cell, which is how a newly dealt level is told from a board already played on.
const std::string kFullDeal = std::string(100, '4');

TEST(RestMoment, ARelaunchResumesWhatWasSavedAndNothingElse) {
    struct Case {
        const char* name;
        RestMoment saved;
        std::function<void(RestMoment&)> restoredAs;  // applied to the saved moment as Board
        bool accepted;
    };
    // A NextLevel moment already carries the level to come: its accepted row stays on level 3 and
    // changes only the grid.
    const Case cases[] = {
        {"the same board", board(), [](RestMoment&) {}, true},
        {"another board", board(), [](RestMoment& r) { r.grid[60] = '2'; }, false},
        {"the score of a later pop", board(), [](RestMoment& r) { r.score += 125; }, false},
        {"a bomb paid, the board whole", board(), [](RestMoment& r) { r.balance -= 5; }, false},
        {"a free use lost", board(), [](RestMoment& r) { r.freeUses[0] -= 1; }, false},
        {"the next level on its deal", kindOf(board(), RestMoment::Kind::NextLevel),
         [](RestMoment& r) { r.grid = kFullDeal; }, true},
        {"the next level on an empty board", kindOf(board(), RestMoment::Kind::NextLevel), [](RestMoment&) {},
         false},
        {"a continued level back to level 1", kindOf(board(), RestMoment::Kind::Restart),
         [](RestMoment& r) {
             r.grid = kFullDeal;
             r.level = 1;
         },
         false},
        {"a new game after a loss", kindOf(board(), RestMoment::Kind::NewGame),
         [](RestMoment& r) {
             // A new game needs the full deal, level 1 and score 0 together; the balance of 15 and
             // the free uses carry over. The next row changes the grid alone and is refused.
             r.grid = kFullDeal;
             r.level = 1;
             r.score = 0;
         },
         true},
        {"the lost level again", kindOf(board(), RestMoment::Kind::NewGame), [](RestMoment& r) { r.grid = kFullDeal; },
         false},
        {"anything on the first launch", RestMoment(), [](RestMoment& r) { r.score = 99; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relaunch always comes back to a board, whatever kind was saved, so the copy is made a
        // Board before the case edits it. The saved moment stays untouched for the comparison.
        RestMoment restored = kindOf(c.saved, RestMoment::Kind::Board);
        c.restoredAs(restored);
        const std::string what = restoreMismatch(c.saved, restored);
        // An empty string means the two moments agree; otherwise it is the reason printed on
        // failure.
        EXPECT_EQ(what.empty(), c.accepted) << what;
    }
}

TEST(RestMoment, TravelsBetweenLaunchesAsJson) {
    const RestMoment m = kindOf(board(), RestMoment::Kind::Restart);
    const RestMoment back = RestMoment::fromJson(m.toJson());
    EXPECT_EQ(back.kind, m.kind);
    EXPECT_EQ(back.level, m.level);
    EXPECT_EQ(back.score, m.score);
    EXPECT_EQ(back.levelStartScore, m.levelStartScore);
    EXPECT_EQ(back.grid, m.grid);
    EXPECT_EQ(back.balance, m.balance);
    // Slots 0 and 3 hold different counts, so an array written back shifted or reversed would be
    // noticed.
    EXPECT_EQ(back.freeUses[0], 2);
    EXPECT_EQ(back.freeUses[3], 1);
}

}  // namespace
