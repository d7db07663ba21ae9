#pragma once
// What changed on screen since the frame before, as the render queue hands it to a backend
// (engine/render/DamageTracker.h works it out): the backend redraws those rectangles, or the
// whole frame where its surface does not keep the last picture, and presents nothing at all
// when nothing changed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Whole pixels [x0, x1) × [y0, y1) of a frame, origin at the top-left, rows counted downwards
// (as pictures and window surfaces store them).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect unite(const PixelRect& o) const;
    PixelRect intersect(const PixelRect& o) const;
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// What of `rect` none of the (disjoint) rectangles holds, in disjoint pieces.
std::vector<PixelRect> uncovered(const std::vector<PixelRect>& rects, PixelRect rect);
// Adds those pieces, so the rectangles stay disjoint and cover exactly the pixels of all (not
// the boxes around overlapping ones).
void addDisjoint(std::vector<PixelRect>& rects, PixelRect rect);

// Merges the pair of rectangles whose box adds the least area, and so on, until at most
// `most` are left; they stay disjoint (a merged box takes in whatever it comes to overlap).
void mergeDown(std::vector<PixelRect>& rects, std::size_t most);

struct FrameDamage {
    int width = 0, height = 0;     // the frame, in pixels
    bool full = false;             // every pixel (the first frame, a new size, a page arriving...)
    std::vector<PixelRect> rects;  // when not full: disjoint, inside the frame
    bool none() const { return !full && rects.empty(); }
    int64_t pixels() const;
};

}  // namespace eng
