// The shared grid rules: group order, item picks, collapse, end of level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "game/board/BoardGeometry.h"
#include "game/board/BoardGrid.h"
#include "tests/board/GridPictures.h"

namespace {

// Copies the list into a vector, so that results compare in one EXPECT_EQ, order included, with a
// braced list of expected cells.
std::vector<GridCell> cellsOf(const CellList& list) { return {list.begin(), list.end()}; }

// The group walk written the slow, literal way: an ordered map from row * 100 + col,
// walked upwards from each entry's successor and wrapped to the smallest key. The fast
// fill must visit in exactly this order, because the pieces pop in it.
std::vector<GridCell> referenceFill(const BoardGrid& grid, int row, int col) {
    std::vector<GridCell> order;
    // An empty start cell, or one already marked, gives an empty order, which the fast fill must
    // match when such a cell is tapped.
    if (!grid.has(row, col) || grid.highlighted(row, col)) return order;
    const StarColor k = grid.colour(row, col);
    // Taken cells only. A cell that has been found but not yet taken stays unmarked and may be
    // found again from another side.
    bool marked[10][10] = {};
    // With columns below 100 the key sorts by row first and then by column: (0,9) is 9 and (1,0)
    // is 100.
    std::map<int, GridCell> open{{row * 100 + col, {row, col}}};
    auto it = open.begin();
    while (!open.empty()) {
        // Running off the end starts again at the smallest key left. From (3,5), key 305, the
        // found cell (2,5) has key 205, so erasing 305 leaves the walk at the end and it wraps to
        // 205.
        if (it == open.end()) it = open.begin();
        const GridCell cell = it->second;
        const GridCell around[4] = {{cell.row + 1, cell.col}, {cell.row - 1, cell.col},
                                    {cell.row, cell.col - 1}, {cell.row, cell.col + 1}};
        for (const GridCell& n : around) {
            // This check has to come before the next one, because marked is indexed with the
            // neighbour's row and column and has room for 0 to 9 only.
            if (!BoardGrid::inside(n.row, n.col)) continue;
            if (grid.colour(n.row, n.col) != k || grid.highlighted(n.row, n.col) || marked[n.row][n.col])
                continue;
            // Emplace leaves an existing key alone, so a cell reached from two sides is still
            // taken once.
            open.emplace(n.row * 100 + n.col, n);
        }
        marked[cell.row][cell.col] = true;
        order.push_back(cell);
        // Erasing after the neighbours went in matters: the iterator returned is the next higher
        // key, newly found ones included. Had the successor been picked before the inserts, a new
        // key just above this one would be passed over until the next wrap.
        it = open.erase(it);
    }
    return order;
}

// Pictures list the top row first, so the last string is row 0: in {"RG", "RRG"} the cell (1,1) is
// the G of the first string. Cells to the right of a short string are empty.
struct FillCase {
    const char* name;
    std::vector<std::string> picture;
    GridCell tap;
    // Order counts here, not just membership. An empty list means the tap selects nothing.
    std::vector<GridCell> expected;
};

class FloodFillOrder : public ::testing::TestWithParam<FillCase> {};

TEST_P(FloodFillOrder, VisitsInKeyOrderWithWrap) {
    const FillCase& c = GetParam();
    const BoardGrid grid = gridFromPicture(c.picture);
    EXPECT_EQ(cellsOf(grid.floodFill(c.tap.row, c.tap.col)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloodFillOrder,
    ::testing::Values(
        // After (0,0) is taken, key 1 comes before key 100.
        FillCase{"corner", {"RG", "RRG"}, {0, 0}, {{0, 0}, {0, 1}, {1, 0}}},
        // Each newly found key is below the current one, so each needs a fresh walk.
        FillCase{"downward", {"GGGGGR", "GGGGGRG", "GGGGGRG", "GGGGGY"}, {3, 5}, {{3, 5}, {2, 5}, {1, 5}}},
        FillCase{"lone piece", {"RGR", "GRG"}, {1, 1}, {{1, 1}}},
        FillCase{"empty cell", {"R.R"}, {0, 1}, {}},
        FillCase{"outside", {"RR"}, {-1, 0}, {}},
        // A U-shape: every newly found key is below the current one until the walk turns the
        // corner, so it wraps on each step down the right arm and then climbs the left.
        FillCase{"u shape", {"B.B", "B.B", "BBB"}, {2, 2},
                 {{2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
        // "lone piece" becomes "lone_piece".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(FloodFill, MatchesTheLiteralMapWalkOnRandomBoards) {
    // The seed is the whole input: mt19937 gives the same numbers on every platform and the
    // remainder is taken by hand, so a seed printed by a failure rebuilds the same board.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        BoardGrid grid;
        const int colours = 2 + static_cast<int>(seed % 3);  // few colours make big, twisty groups
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 8 != 0) grid.place(r, c, colourFromCode(1 + static_cast<int>(rng() % colours)), r * 10 + c);
        // About one cell in thirteen is marked after the board is filled, so that groups are also
        // cut by marks and not just by holes and other colours.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 13 == 0) grid.setHighlight(r, c, true);
        // Empty and marked cells are tapped too; both walks must then return nothing.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                ASSERT_EQ(cellsOf(grid.floodFill(r, c)), referenceFill(grid, r, c))
                    << "seed " << seed << " tap (" << r << "," << c << ")";
    }
}

// The group map is the flood fill from every cell at once: the same sets, each group once,
// numbered by its lowest cell.
TEST(GroupMap, HoldsWhatTheFloodFillTakesFromEveryCellOnRandomBoards) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        BoardGrid grid;
        // Seeds give two to five colours in turn, so the boards range from a few large groups to
        // many small ones.
        const int colours = 2 + static_cast<int>(seed % 4);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 6 != 0) grid.place(r, c, colourFromCode(1 + static_cast<int>(rng() % colours)), r * 10 + c);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 17 == 0) grid.setHighlight(r, c, true);
        const GroupMap map = grid.groups();
        // Starts below the lowest possible position, 0 for cell (0,0), so the first group passes
        // even when it begins in that corner.
        int lowestSoFar = -1;
        for (int g = 0; g < map.count; ++g) {
            const GridCell first = map.first[g];
            // Strictly greater, so this checks two things at once: groups are numbered by rising
            // first cell, and no first cell appears twice.
            ASSERT_GT(first.row * 10 + first.col, lowestSoFar) << "seed " << seed;
            lowestSoFar = first.row * 10 + first.col;
            const CellList fill = grid.floodFill(first.row, first.col);
            // The size is compared before the membership check below, so a group that the map
            // holds as larger or smaller than the fill fails here with its number.
            ASSERT_EQ(fill.size(), map.size[g]) << "seed " << seed << " group " << g;
            for (const GridCell& cell : fill) ASSERT_EQ(map.groupAt(cell.row, cell.col), g) << "seed " << seed;
        }
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                // A marked piece belongs to no group, just as a flood fill started on it is empty.
                if (!grid.has(r, c) || grid.highlighted(r, c)) {
                    ASSERT_EQ(map.groupAt(r, c), GroupMap::kNone) << "seed " << seed;
                }
            }
    }
}

TEST(FloodFill, SkipsPiecesAlreadyInAPendingSelection) {
    BoardGrid grid = gridFromPicture({"RRRR"});
    grid.setHighlight(0, 0, true);
    EXPECT_TRUE(grid.floodFill(0, 0).empty());
    // The marked piece also splits the row: the fill cannot walk through it.
    grid.setHighlight(0, 2, true);
    // Only (0,1) is left: (0,0) and (0,2) are marked, and the red piece at (0,3) can be reached
    // only through (0,2).
    EXPECT_EQ(cellsOf(grid.floodFill(0, 1)), (std::vector<GridCell>{{0, 1}}));
}

TEST(FloodFill, FindsAGroupOfThirtyTwo) {
    // Rows 0..2 full of red (30) plus two more in row 3: one group of 32.
    BoardGrid grid = gridFromPicture({"YYYYYYYYYY", "RRYYYYYYYY", "RRRRRRRRRR", "RRRRRRRRRR", "RRRRRRRRRR"});
    const CellList group = grid.floodFill(0, 9);
    EXPECT_EQ(group.size(), 32);
    // The tapped cell leads although its key, 9, is not the lowest in the group; the walk starts
    // from the tap and wraps to (0,0) later.
    EXPECT_EQ(group[0], (GridCell{0, 9}));
}

TEST(ItemPicks, BombTakesTheBlockAroundTheTapBottomRowFirst) {
    BoardGrid full;
    // Colours follow (r + c) % 5, so no two side neighbours match. The block is therefore picked
    // by position alone, where a flood fill would return one cell.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) full.place(r, c, colourFromCode(1 + (r + c) % 5), r * 10 + c);
    // The block is clipped at the board's edges: four cells in a corner against nine in the
    // middle.
    EXPECT_EQ(cellsOf(full.bombSelection(0, 0)), (std::vector<GridCell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(cellsOf(full.bombSelection(5, 5)),
              (std::vector<GridCell>{{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}));
    EXPECT_EQ(cellsOf(full.bombSelection(9, 9)), (std::vector<GridCell>{{8, 8}, {8, 9}, {9, 8}, {9, 9}}));

    // Empty cells inside the block are left out, so one piece comes back instead of nine cells.
    const BoardGrid alone = gridFromPicture({"...", ".R.", "..."});
    EXPECT_EQ(cellsOf(alone.bombSelection(1, 1)), (std::vector<GridCell>{{1, 1}}));
}

TEST(ItemPicks, LightningTakesEveryPieceOfTheColourWhetherOrNotTheyTouch) {
    const BoardGrid grid = gridFromPicture({"B...B", ".GBG.", "B.G.B"});
    EXPECT_EQ(cellsOf(grid.colourSelection(StarColor::Blue)),
              (std::vector<GridCell>{{0, 0}, {0, 4}, {1, 2}, {2, 0}, {2, 4}}));
    // A colour that is not on the board gives an empty pick. Asking for Empty does as well,
    // although this board has holes.
    EXPECT_TRUE(grid.colourSelection(StarColor::Purple).empty());
    EXPECT_TRUE(grid.colourSelection(StarColor::Empty).empty());
}

TEST(Recolour, PaintChangesOnePieceAndRejectsBadInput) {
    BoardGrid grid = gridFromPicture({"R."});
    // A copy taken before the four refused calls, so the comparison after them shows that a
    // refusal leaves the whole grid as it was.
    const BoardGrid before = grid;
    EXPECT_FALSE(grid.paint(0, 1, StarColor::Green));
    EXPECT_FALSE(grid.paint(0, 0, StarColor::Empty));
    EXPECT_FALSE(grid.paint(0, 0, static_cast<StarColor>(6)));  // no colour, as only a cast makes
    EXPECT_FALSE(grid.paint(10, 0, StarColor::Yellow));
    EXPECT_EQ(grid, before);
    EXPECT_TRUE(grid.paint(0, 0, StarColor::Purple));
    EXPECT_EQ(grid.colour(0, 0), StarColor::Purple);
    // Painting changes the colour only; the piece keeps the handle it was placed with.
    EXPECT_EQ(grid.id(0, 0), 0);
}

// The counter lives outside the function because recolourAll calls its source without arguments.
// It keeps its value between uses, so a test must set it to 0 before drawing.
long g_nextDraw = 0;
long countingDraw() { return g_nextDraw++; }

TEST(Recolour, RefreshWalksTopRowFirstRightToLeftAndKeepsEveryPieceInPlace) {
    BoardGrid grid = gridFromPicture({"R.R", "RRR"});
    g_nextDraw = 0;
    const CellList order = grid.recolourAll(&countingDraw);
    // The hole at (1,1) is skipped and uses up no draw: draw 0 goes to (1,2) and draw 1 straight
    // to (1,0).
    EXPECT_EQ(cellsOf(order), (std::vector<GridCell>{{1, 2}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}));
    // Draws 0,1,2,3,4 give colours 1..5 in that order.
    EXPECT_EQ(pictureOf(grid, 2), (std::vector<std::string>{"Y.R.......", "PBG......."}));
    EXPECT_EQ(grid.pieceCount(), 5);
    // The handle is still row * 10 + column of the starting cell, so the pieces were recoloured
    // and not replaced.
    EXPECT_EQ(grid.id(1, 2), 12);
}

TEST(Collapse, GravityPullsPiecesDownInTheirColumns) {
    // Column 0 holds Y, G and R in rows 0, 2 and 4, and column 1 has B in row 1. Each piece drops
    // by the number of holes below it: G by one, R by two, B by one.
    BoardGrid grid = gridFromPicture({"R.", "..", "G.", ".B", "Y."});
    const CollapseResult result = grid.collapse();
    EXPECT_EQ(pictureOf(grid, 5), (std::vector<std::string>{"..........", "..........", "R.........",
                                                            "G.........", "YB........"}));
    // The empty columns to the right of the last piece are not gaps, so nothing has to close up.
    EXPECT_EQ(result.closeUpPasses, 0);
    // Y already rests on the floor and gets no entry. The others are listed by starting row,
    // lowest first, which puts B in column 1 ahead of G in column 0.
    ASSERT_EQ(result.moveCount, 3);
    EXPECT_EQ(result.moves[0].from, (GridCell{1, 1}));
    EXPECT_EQ(result.moves[0].to, (GridCell{0, 1}));
    EXPECT_EQ(result.moves[1].from, (GridCell{2, 0}));
    EXPECT_EQ(result.moves[1].to, (GridCell{1, 0}));
    EXPECT_EQ(result.moves[2].from, (GridCell{4, 0}));
    EXPECT_EQ(result.moves[2].to, (GridCell{2, 0}));
    // Handles travel with their pieces.
    EXPECT_EQ(grid.id(2, 0), 40);
}

TEST(Collapse, ClosesTwoEmptyColumnsInTwoPasses) {
    BoardGrid grid;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (c != 2 && c != 3) grid.place(r, c, colourFromCode(1 + c % 5), r * 10 + c);
    const CollapseResult result = grid.collapse();
    EXPECT_EQ(result.closeUpPasses, 2);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Columns 0 and 1 stay, and those from 4 on move left by two: column 2 now shows the
            // handles of column 4.
            const int was = c < 2 ? c : c + 2;
            EXPECT_EQ(grid.id(r, c), r * 10 + was) << r << "," << c;
        }
        EXPECT_FALSE(grid.has(r, 8));
        EXPECT_FALSE(grid.has(r, 9));
    }
    // Six columns of ten pieces moved. Each piece has one entry for its whole way, even though
    // closing the gap took two passes.
    EXPECT_EQ(result.moveCount, 60);
    EXPECT_FALSE(grid.isNeedHoriAdjust());
    // The index of the last column that still holds pieces: eight columns remain, so 7. An empty
    // board gives -1.
    EXPECT_EQ(grid.getCheckEndCol(), 7);
}

TEST(Collapse, FallsAndShiftsInOneGoAndKeepsMarks) {
    // Column 1 empties entirely, the piece above the hole in column 2 falls and slides.
    BoardGrid grid = gridFromPicture({"..P", "R.Y", "G.."});
    // The marked piece is P at (2,2), handle 22. It falls to (1,2) because Y below it drops to row
    // 0, then slides to (1,1) when column 1 closes.
    grid.setHighlight(2, 2, true);
    const CollapseResult result = grid.collapse();
    EXPECT_EQ(pictureOf(grid, 3), (std::vector<std::string>{"..........", "RP........", "GY........"}));
    EXPECT_EQ(result.closeUpPasses, 1);
    // The mark must travel with its piece; left behind at (2,2), it would sit on an empty cell.
    EXPECT_TRUE(grid.highlighted(1, 1));
    EXPECT_EQ(grid.id(1, 1), 22);
}

TEST(Collapse, EmptyAndSettledBoardsDoNothing) {
    BoardGrid empty;
    EXPECT_EQ(empty.collapse().moveCount, 0);
    EXPECT_EQ(empty.getCheckEndCol(), -1);
    BoardGrid settled = gridFromPicture({"R", "GY"});
    const BoardGrid before = settled;
    const CollapseResult r = settled.collapse();
    EXPECT_EQ(r.moveCount, 0);
    EXPECT_EQ(r.closeUpPasses, 0);
    EXPECT_EQ(settled, before);
}

TEST(Collapse, LeavesNoFloatingPieceAndNoGapOnRandomBoards) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        BoardGrid grid;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (rng() % 3 != 0) grid.place(r, c, colourFromCode(1 + static_cast<int>(rng() % 5)), r * 10 + c);
        // Counted before the collapse, since moving pieces must neither lose nor add one.
        const int before = grid.pieceCount();
        const CollapseResult result = grid.collapse();
        ASSERT_EQ(grid.pieceCount(), before) << "seed " << seed;
        // Row 0 rests on the floor, so the check starts at row 1. If no piece has a hole directly
        // below it, the whole column is packed.
        for (int c = 0; c < 10; ++c)
            for (int r = 1; r < 10; ++r)
                ASSERT_FALSE(grid.has(r, c) && !grid.has(r - 1, c)) << "floating piece, seed " << seed;
        ASSERT_FALSE(grid.isNeedHoriAdjust()) << "gap, seed " << seed;
        for (int i = 0; i < result.moveCount; ++i) {
            const PieceMove& m = result.moves[i];
            // Handles were set to row * 10 + column at the start, so the handle found at the
            // move's target names the cell the piece came from. This holds only if the entry runs
            // from the first cell to the final one.
            ASSERT_EQ(grid.id(m.to.row, m.to.col), m.from.row * 10 + m.from.col) << "seed " << seed;
            // Pieces only ever fall or slide left.
            ASSERT_LE(m.to.row, m.from.row);
            ASSERT_LE(m.to.col, m.from.col);
        }
    }
}

struct EndCase {
    const char* name;
    std::vector<std::string> picture;
    // True when no two pieces of one colour touch side by side or one above the other, which
    // includes a board without pieces.
    bool levelEnd;
};

class LevelEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LevelEnd, NeedsTwoTouchingPiecesOfOneColour) {
    EXPECT_EQ(gridFromPicture(GetParam().picture).isLevelEnd(), GetParam().levelEnd);
}

// Two of the pairs sit in columns 8 and 9, one of them in the top row of its picture, so a scan
// that stops a column early would miss them. The split_by_hole case shows that the board is judged
// as it stands, without closing the gap first.
INSTANTIATE_TEST_SUITE_P(Cases, LevelEnd,
                         ::testing::Values(EndCase{"empty", {}, true},
                                           EndCase{"vertical_pair", {"R", "R"}, false},
                                           EndCase{"horizontal_pair", {"..........", "GBGBGBGBRR"}, false},
                                           EndCase{"top_right_pair", {"YRYRYRYRGG", "RYRYRYRYRY"}, false},
                                           EndCase{"diagonal_only", {"RG", "GR"}, true},
                                           EndCase{"checkerboard",
                                                   {"RGRGRGRGRG", "GRGRGRGRGR", "RGRGRGRGRG", "GRGRGRGRGR"},
                                                   true},
                                           EndCase{"split_by_hole", {"R.R"}, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(Leftovers, TopRightPieceIsTopRowFirstThenRightMost) {
    // With no piece on the board the call returns false, so cell is read only after a call that
    // returned true.
    GridCell cell;
    EXPECT_FALSE(BoardGrid().topRightPiece(cell));
    EXPECT_TRUE(gridFromPicture({"R..G.", "RRRRR"}).topRightPiece(cell));
    // The row decides first: (1,3) wins over (0,4), which lies further right but lower.
    EXPECT_EQ(cell, (GridCell{1, 3}));
}

struct TapCase {
    const char* name;
    float x, y;
    // Row and column are compared only when inside is true; in the outside cases the zeros are
    // fillers.
    TapCell expected;
};

class TapMapping : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapMapping, TruncatesTheRowAndFloorsTheColumn) {
    // A tall screen: the visible area starts 59 units in and is 640 wide.
    const VisibleArea area{59.f, 0.f, 640.f, 1137.f};
    const TapCase& c = GetParam();
    // Cells are 64 units wide and high. At y = 43 the row is (43 - 106) / 64 = -0.98, which
    // truncates to 0 and counts as inside; at y = 42 it is exactly -1 and falls outside. Columns
    // have no such margin: x = 58.5 gives -0.008, which floors to -1.
    const TapCell got = board_geometry::cellAt(area, c.x, c.y);
    EXPECT_EQ(got.inside, c.expected.inside);
    if (c.expected.inside) {
        EXPECT_EQ(got.row, c.expected.row);
        EXPECT_EQ(got.col, c.expected.col);
    }
}

// Board: x from 59 to 699, y from 106 to 746.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapMapping,
    ::testing::Values(TapCase{"bottom_left", 59.f, 106.f, {0, 0, true}},
                      TapCase{"top_right", 698.9f, 745.9f, {9, 9, true}},
                      TapCase{"one_below", 100.f, 105.f, {0, 0, true}},
                      TapCase{"sixty_three_below", 100.f, 43.f, {0, 0, true}},
                      TapCase{"sixty_four_below", 100.f, 42.f, {0, 0, false}},
                      TapCase{"one_left", 58.f, 200.f, {0, 0, false}},
                      TapCase{"just_left", 58.5f, 200.f, {0, 0, false}},
                      TapCase{"right_edge", 699.f, 200.f, {0, 0, false}},
                      TapCase{"top_edge", 300.f, 746.f, {0, 0, false}},
                      TapCase{"middle", 59.f + 64.f * 4.5f, 106.f + 64.f * 7.5f, {7, 4, true}}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST(CellCentres, SitOnTheCellGridOfTheVisibleArea) {
    // The area starts 10 units up here, unlike in the tap cases, so a centre that left out the
    // vertical start would show.
    const VisibleArea area{59.f, 10.f, 640.f, 1137.f};
    EXPECT_FLOAT_EQ(board_geometry::cellCentreX(area, 0), 59.f + 32.f);
    EXPECT_FLOAT_EQ(board_geometry::cellCentreX(area, 9), 59.f + 640.f - 32.f);
    EXPECT_FLOAT_EQ(board_geometry::cellCentreY(area, 0), 10.f + 106.f + 32.f);
    EXPECT_FLOAT_EQ(board_geometry::cellCentreY(area, 9), 10.f + 106.f + 576.f + 32.f);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Goes there and back: a tap on the computed centre of a cell must map to that same
            // cell, so the two conversions cannot drift apart unnoticed.
            const TapCell t = board_geometry::cellAt(area, board_geometry::cellCentreX(area, c),
                                                     board_geometry::cellCentreY(area, r));
            ASSERT_TRUE(t.inside);
            ASSERT_EQ(t.row, r);
            ASSERT_EQ(t.col, c);
        }
}

}  // namespace
