// The per-frame layout check the bots and the random games rely on: silent on a board at
// rest, and naming the cell of each fault it is shown. The faults are staged on a view of a
// real board, since the board itself never lets them happen.
#include <string>
#include <vector>

#include "game/board/PieceLayoutCheck.h"
#include "tests/board/BoardHarness.h"

namespace {

// A real board seen through a swap: `getStar(row, col)` answers with the piece of another
// cell (or none), and for every other cell as the board does.
struct StagedBoard {
    const Tessel& board;
    int row = -1;
    int col = -1;
    const Star* shown = nullptr;

    eng::Node* getScreenNode() const { return board.getScreenNode(); }
    const Star* getStar(int r, int c) const { return r == row && c == col ? shown : board.getStar(r, c); }
};

struct LayoutCase {
    const char* name;
    int row, col;           // the cell staged
    int shownRow, shownCol; // whose piece it shows; -1: no piece
    std::vector<std::string> expected;
};

class PieceLayout : public BoardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PieceLayout, NamesEachFaultAtItsCell) {
    const LayoutCase& c = GetParam();
    srand48(7);
    build();
    ASSERT_TRUE(runUntil([&] { return board()->isInitFinish(); }));
    StagedBoard staged{*board(), c.row, c.col,
                       c.shownRow < 0 ? nullptr : board()->getStar(c.shownRow, c.shownCol)};
    std::vector<std::string> found;
    checkPieceLayout(staged, true, found);
    EXPECT_EQ(found, c.expected);
}

// A piece shown again in a later cell: it heads for and stands in its own cell, not that one.
std::vector<std::string> twoCells(const std::string& cell) {
    return {"piece in two cells at " + cell, "piece heading elsewhere at " + cell,
            "arrived piece outside its cell at " + cell};
}

const LayoutCase kLayouts[] = {
    {"AtRest", -1, -1, -1, -1, {}},
    // The later of the two cells is named, however far apart they are.
    {"OnePieceInTwoCells", 7, 8, 2, 3, twoCells("(7,8)")},
    {"NeighboursInOneRow", 0, 1, 0, 0, twoCells("(0,1)")},
    {"AHoleUnderAPiece", 4, 5, -1, -1, {"floating piece at (5,5)"}},
    // Every column right of the gap is named.
    {"AGapInTheBottomRow", 0, 2, -1, -1,
     {"floating piece at (1,2)", "gap between columns at (0,3)", "gap between columns at (0,4)",
      "gap between columns at (0,5)", "gap between columns at (0,6)", "gap between columns at (0,7)",
      "gap between columns at (0,8)", "gap between columns at (0,9)"}},
};

INSTANTIATE_TEST_SUITE_P(Staged, PieceLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

}  // namespace
