/*
 * Holds the board's rules on a flat array indexed row * kCols + col, with row 0 at the bottom. The
 * queries find groups, tool selections and the end of a level without changing anything; collapse
 * then closes the holes left by cleared cells and reports how each piece travelled. Several
 * answers are ordered lists, and that order is part of the result. The sideways checks read only
 * the bottom row, so they hold only once every column has fallen.
 */
#include "game/board/BoardGrid.h"

// Overwrites whatever stood there and starts without a highlight. A colour that is no piece
// empties the cell, and a place off the board is ignored.
void BoardGrid::place(int row, int col, StarColor colour, int id) {
    if (!inside(row, col)) return;
    if (!isPiece(colour)) {
        clear(row, col);
        return;
    }
    at(row, col) = Slot{colour, id, false};
}

void BoardGrid::clear(int row, int col) {
    if (inside(row, col)) at(row, col) = Slot{};
}

void BoardGrid::setColour(int row, int col, StarColor colour) {
    // Only the colour changes; the piece keeps its id and highlight.
    if (has(row, col) && isPiece(colour)) at(row, col).colour = colour;
}

void BoardGrid::setHighlight(int row, int col, bool on) {
    if (has(row, col)) at(row, col).highlight = on;
}

int BoardGrid::pieceCount() const {
    int n = 0;
    for (const Slot& s : slots_) n += isPiece(s.colour) ? 1 : 0;
    return n;
}

// Looking up and right is enough, as each neighbouring pair is met from its lower or left cell.
// Highlights are not considered, and an empty board counts as ended.
bool BoardGrid::isLevelEnd() const {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const StarColor k = at(r, c).colour;
            if (!isPiece(k)) continue;
            if (r + 1 < kRows && at(r + 1, c).colour == k) return false;
            if (c + 1 < kCols && at(r, c + 1).colour == k) return false;
        }
    }
    return true;
}

// Collects the connected cells of one colour by taking the next open index after the last one,
// wrapping at the end. From (2,2) with (1,2), (2,3) and (3,2) alike, the order is (2,2), (2,3),
// (3,2), (1,2). A lone piece returns itself, so callers must check the size; an empty or
// highlighted start returns nothing.
CellList BoardGrid::floodFill(int row, int col) const {
    CellList order;
    if (!has(row, col) || highlighted(row, col)) return order;
    const StarColor k = colour(row, col);

    // Keys row * 100 + col sort exactly like the flat index row * 10 + col, so the open
    // set is a flag per cell; "taken" stands in for the highlight the fill hands out.
    std::array<bool, kRows * kCols> open{};
    std::array<bool, kRows * kCols> taken{};
    int openCount = 1;
    open[row * kCols + col] = true;

    auto offer = [&](int r, int c) {
        const int i = r * kCols + c;
        if (open[i] || taken[i]) return;
        const Slot& s = slots_[i];
        if (s.colour != k || s.highlight) return;
        open[i] = true;
        ++openCount;
    };

    int cursor = 0;
    while (openCount > 0) {
        int i = cursor;
        while (i < kRows * kCols && !open[i]) ++i;
        if (i == kRows * kCols) {  // walked past the largest key: start again from the smallest
            cursor = 0;
            continue;
        }
        const int r = i / kCols;
        const int c = i % kCols;
        // The column limits matter as much as the row ones: in the flat array, index - 1 from
        // column 0 would be the last cell of the row below.
        if (r <= 8) offer(r + 1, c);
        if (r >= 1) offer(r - 1, c);
        if (c >= 1) offer(r, c - 1);
        if (c <= 8) offer(r, c + 1);
        taken[i] = true;
        open[i] = false;
        --openCount;
        order.push({r, c});
        cursor = i + 1;
    }
    return order;
}

// Labels all groups in one pass with floodFill's neighbour rule, single pieces included as groups
// of size 1. Starts are scanned in index order, so `first` is the group's lowest row and, within
// it, the leftmost column.
GroupMap BoardGrid::groups() const {
    GroupMap map;
    map.of.fill(static_cast<int8_t>(GroupMap::kNone));
    std::array<int, kRows * kCols> stack{};
    for (int start = 0; start < kRows * kCols; ++start) {
        const Slot& s = slots_[start];
        if (!isPiece(s.colour) || s.highlight || map.of[start] != GroupMap::kNone) continue;
        const int group = map.count++;
        map.first[group] = {start / kCols, start % kCols};
        int top = 0;
        stack[top++] = start;
        map.of[start] = static_cast<int8_t>(group);
        int size = 0;
        while (top > 0) {
            const int i = stack[--top];
            ++size;
            const int r = i / kCols;
            const int c = i % kCols;
            auto join = [&](int j) {
                const Slot& n = slots_[j];
                if (map.of[j] != GroupMap::kNone || n.colour != s.colour || n.highlight) return;
                // Marking on push, not on pop, lets each cell enter the stack at most once, so
                // kRows * kCols entries are enough.
                map.of[j] = static_cast<int8_t>(group);
                stack[top++] = j;
            };
            if (r + 1 < kRows) join(i + kCols);
            if (r >= 1) join(i - kCols);
            if (c >= 1) join(i - 1);
            if (c + 1 < kCols) join(i + 1);
        }
        map.size[group] = static_cast<uint8_t>(size);
    }
    return map;
}

// The 3 x 3 block around the centre, less empty cells and those off the board: a bomb at (0,0)
// takes at most four. The centre itself need not hold a piece.
CellList BoardGrid::bombSelection(int row, int col) const {
    CellList cells;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (has(r, c)) cells.push({r, c});
    return cells;
}

CellList BoardGrid::colourSelection(StarColor colour) const {
    CellList cells;
    if (!isPiece(colour)) return cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (at(r, c).colour == colour) cells.push({r, c});
    return cells;
}

// Runs from the top right to the bottom left. recolourAll draws its random numbers in this order,
// so changing it changes the colours a given sequence produces.
CellList BoardGrid::refreshOrder() const {
    CellList cells;
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = kCols - 1; c >= 0; --c)
            if (at(r, c).colour != StarColor::Empty) cells.push({r, c});
    return cells;
}

CellList BoardGrid::emptyCells() const {
    CellList cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (at(r, c).colour == StarColor::Empty) cells.push({r, c});
    return cells;
}

// The highest row wins before the rightmost column, and `out` is untouched on an empty board.
bool BoardGrid::topRightPiece(GridCell& out) const {
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = kCols - 1; c >= 0; --c)
            if (at(r, c).colour != StarColor::Empty) {
                out = {r, c};
                return true;
            }
    return false;
}

// True when a filled column stands right of an empty one; empty columns at the right end alone
// need no move.
bool BoardGrid::isNeedHoriAdjust() const {
    bool sawEmpty = false;
    for (int c = 0; c < kCols; ++c) {
        if (at(0, c).colour == StarColor::Empty)
            sawEmpty = true;
        else if (sawEmpty)
            return true;
    }
    return false;
}

int BoardGrid::getCheckEndCol() const {
    for (int c = kCols - 1; c >= 0; --c)
        if (at(0, c).colour != StarColor::Empty) return c;
    return -1;
}

// Pieces fall first, then columns close up to the left, since the second part trusts row 0 to show
// whether a column is empty. A lone piece at (3,2) falls to (0,2) and needs two passes to reach
// (0,0), yet is reported as one move from (3,2) to (0,0).
CollapseResult BoardGrid::collapse() {
    CollapseResult result;
    // Where each piece stood before the collapse, carried along with it.
    std::array<int, kRows * kCols> origin{};
    for (int i = 0; i < kRows * kCols; ++i) origin[i] = slots_[i].colour != StarColor::Empty ? i : -1;

    auto move = [&](int fromRow, int fromCol, int toRow, int toCol) {
        const int from = fromRow * kCols + fromCol;
        const int to = toRow * kCols + toCol;
        slots_[to] = slots_[from];
        origin[to] = origin[from];
        slots_[from] = Slot{};
        origin[from] = -1;
    };

    // Filling from the bottom up with the nearest piece above keeps each column's pieces in their
    // order.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (at(r, c).colour != StarColor::Empty) continue;
            for (int k = r + 1; k < kRows; ++k) {
                if (at(k, c).colour != StarColor::Empty) {
                    move(k, c, r, c);
                    break;
                }
            }
        }
    }

    while (isNeedHoriAdjust()) {
        // Each pass removes just the leftmost empty column, so closeUpPasses counts the columns
        // closed.
        const int last = getCheckEndCol();
        int gap = 0;
        while (gap <= last && at(0, gap).colour != StarColor::Empty) ++gap;
        for (int c = gap + 1; c <= last; ++c)
            for (int r = 0; r < kRows; ++r) move(r, c, r, c - 1);
        for (int r = 0; r < kRows; ++r) {
            slots_[r * kCols + last] = Slot{};
            origin[r * kCols + last] = -1;
        }
        ++result.closeUpPasses;
    }

    for (int i = 0; i < kRows * kCols; ++i) {
        // Cells that are empty or whose piece never moved are left out; the rest are listed by
        // where they ended.
        if (origin[i] < 0 || origin[i] == i) continue;
        result.moves[result.moveCount++] =
            PieceMove{{origin[i] / kCols, origin[i] % kCols}, {i / kCols, i % kCols}};
    }
    return result;
}

bool BoardGrid::paint(int row, int col, StarColor colour) {
    if (!has(row, col) || !isPiece(colour)) return false;
    at(row, col).colour = colour;
    return true;
}

CellList BoardGrid::recolourAll(long (*nextRandom)()) {
    CellList cells = refreshOrder();
    // One random number is drawn for each piece, which may get its old colour again.
    for (const GridCell& cell : cells) at(cell.row, cell.col).colour = colourFromRandom(nextRandom());
    return cells;
}

// Ids and highlights count too, so boards that show the same colours can still differ.
bool BoardGrid::operator==(const BoardGrid& other) const {
    for (int i = 0; i < kRows * kCols; ++i) {
        const Slot& a = slots_[i];
        const Slot& b = other.slots_[i];
        if (a.colour != b.colour || a.id != b.id || a.highlight != b.highlight) return false;
    }
    return true;
}
