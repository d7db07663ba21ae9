/*
 * Maps both ways between board and screen: two functions give a cell's centre, the third finds the
 * cell under a point.
 */
#include "game/board/BoardGeometry.h"

#include <cmath>

namespace board_geometry {

float cellCentreX(const VisibleArea& area, int col) {
    return area.originX + area.width * 0.5f + static_cast<float>(col - 5) * kCellSize + 32.f;
}

float cellCentreY(const VisibleArea& area, int row) {
    return area.originY + kBottomMargin + kCellSize * static_cast<float>(row) + 32.f;
}

TapCell cellAt(const VisibleArea& area, float x, float y) {
    const float dx = x - area.originX;
    const float dy = y - area.originY - kBottomMargin;
    TapCell tap;
    tap.row = static_cast<int>(dy / kCellSize);
    // With origin 0 and width 640, x = 100 gives -3.44, floored to -4, so column 1; truncation
    // would give column 2.
    tap.col = static_cast<int>(std::floor((dx - area.width / 2.f) / kCellSize)) + 5;
    tap.inside = tap.row >= 0 && tap.row <= 9 && tap.col >= 0 && tap.col <= 9;
    return tap;
}

}  // namespace board_geometry
