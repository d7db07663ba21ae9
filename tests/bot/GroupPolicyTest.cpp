// Which group the bot taps: found with the board's own flood fill, each group once, the
// largest (lowest on a tie) or a seeded random one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/bot/GroupPolicy.h"

namespace {

// Top row first, as a player reads the board; '0' is an empty cell.
BoardGrid gridOf(const std::vector<std::string>& topRowFirst) {
    BoardGrid grid;
    for (int line = 0; line < static_cast<int>(topRowFirst.size()); ++line) {
        const int row = 9 - line;
        for (int col = 0; col < 10; ++col) {
            const StarColor colour = colourFromCode(topRowFirst[line][col] - '0');
            if (isPiece(colour)) grid.place(row, col, colour, row * 10 + col);
        }
    }
    return grid;
}

const std::vector<std::string> kEmptyTop(7, "0000000000");

std::vector<std::string> withBottom(std::vector<std::string> bottomThreeTopFirst) {
    std::vector<std::string> rows = kEmptyTop;
    rows.insert(rows.end(), bottomThreeTopFirst.begin(), bottomThreeTopFirst.end());
    return rows;
}

TEST(GroupPolicy, ListsEachGroupOnceFromItsLowestCell) {
    // Red L of 3 bottom left, a yellow pair, a lone green, and a blue group of 4 that
    // reaches down to row 0 only at column 6.
    const BoardGrid grid = gridOf(withBottom({
        "0000004400",
        "1000004000",
        "1122034000",
    }));
    const std::vector<GroupChoice> groups = GroupPolicy::groups(grid);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].cell, (GridCell{0, 0}));
    EXPECT_EQ(groups[0].size, 3);
    EXPECT_EQ(groups[1].cell, (GridCell{0, 2}));
    EXPECT_EQ(groups[1].size, 2);
    EXPECT_EQ(groups[2].cell, (GridCell{0, 6}));
    EXPECT_EQ(groups[2].size, 4);
}

TEST(GroupPolicy, LargestTakesTheBiggestAndTheLowestOnATie) {
    struct Case {
        std::vector<std::string> bottom;
        GridCell tap;
        int size;
    };
    const Case cases[] = {
        // The biggest group is not the first one found.
        {{"0000000000", "0000000000", "1102220333"}, {0, 3}, 3},
        // Two groups of 3: the one met first (lower, then further left) wins.
        {{"0000000000", "0000000333", "1100002220"}, {0, 6}, 3},
        // A group reaching higher counts all its pieces.
        {{"5000000000", "5000000000", "5244000000"}, {0, 0}, 3},
    };
    for (const Case& c : cases) {
        GroupPolicy policy(BotPolicyKind::Largest, 1);
        GroupChoice choice;
        ASSERT_TRUE(policy.pick(gridOf(withBottom(c.bottom)), choice)) << c.bottom.back();
        EXPECT_EQ(choice.cell, c.tap) << c.bottom.back();
        EXPECT_EQ(choice.size, c.size) << c.bottom.back();
    }
}

TEST(GroupPolicy, NothingToPickWhenNoTwoNeighboursMatch) {
    const std::vector<std::vector<std::string>> boards = {
        std::vector<std::string>(10, "0000000000"),
        withBottom({"0000000000", "2000000000", "1212121212"}),
    };
    for (const auto& board : boards) {
        for (BotPolicyKind kind : {BotPolicyKind::Largest, BotPolicyKind::Random}) {
            GroupPolicy policy(kind, 3);
            GroupChoice choice;
            EXPECT_FALSE(policy.pick(gridOf(board), choice));
        }
    }
}

TEST(GroupPolicy, HighlightedPiecesAreNotOffered) {
    // A selection being popped is marked; tapping it again would do nothing.
    BoardGrid grid = gridOf(withBottom({"0000000000", "0000000000", "1100220000"}));
    grid.setHighlight(0, 0, true);
    grid.setHighlight(0, 1, true);
    const std::vector<GroupChoice> groups = GroupPolicy::groups(grid);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].cell, (GridCell{0, 4}));
}

TEST(GroupPolicy, RandomIsRepeatableBySeedAndReachesEveryGroup) {
    const BoardGrid grid = gridOf(withBottom({"0000000000", "0000000000", "1102203304"}));
    auto sequence = [&](unsigned long seed) {
        GroupPolicy policy(BotPolicyKind::Random, seed);
        std::vector<int> cols;
        for (int i = 0; i < 60; ++i) {
            GroupChoice choice;
            EXPECT_TRUE(policy.pick(grid, choice));
            cols.push_back(choice.cell.col);
        }
        return cols;
    };
    const std::vector<int> first = sequence(42);
    EXPECT_EQ(first, sequence(42)) << "a seed names the run";
    EXPECT_NE(first, sequence(43));
    const std::set<int> reached(first.begin(), first.end());
    EXPECT_EQ(reached, (std::set<int>{0, 3, 6})) << "only group starts, and all of them";
}

}  // namespace
