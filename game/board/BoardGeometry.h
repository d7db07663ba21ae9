#pragma once
// Where the 10 x 10 board sits on screen and which cell a tap lands in. Plain floats,
// so every board mode and the bots share one mapping. The board is 640 x 640 design
// units, centred horizontally in the visible area and 106 units above its bottom edge.

struct VisibleArea {
    float originX = 0.f;
    float originY = 0.f;
    float width = 0.f;
    float height = 0.f;
};

struct TapCell {
    int row = 0;
    int col = 0;
    bool inside = false;
};

namespace board_geometry {

inline constexpr float kCellSize = 64.f;
inline constexpr float kBottomMargin = 106.f;

float cellCentreX(const VisibleArea& area, int col);
float cellCentreY(const VisibleArea& area, int row);

// The row is truncated toward zero but the column is floored, so a tap up to one cell
// below the board still lands in row 0 while a tap left of it is outside.
TapCell cellAt(const VisibleArea& area, float x, float y);

}  // namespace board_geometry
