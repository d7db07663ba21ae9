/*
 * Defines points, sizes, rectangles and affine transforms as small values passed around by copy or
 * const reference. A Rect is stored as origin and size, with its edges computed on demand, and an
 * AffineTransform maps points directly or rectangles through their corners. Much of the arithmetic
 * is constexpr, so it can also run at compile time.
 */
#pragma once
// Plain geometry values in design units.
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison with no tolerance: results that differ by a rounding step are unequal, and
    // a NaN coordinate equals nothing.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// Sizes are expected to be non-negative, though nothing enforces it. With x = 10 and width = -5,
// minX is 10 and maxX is 5, so containsPoint is false everywhere.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    constexpr bool containsPoint(Vec2 p) const {
        // All four edges count as inside. Rectangles spanning 0 to 10 and 10 to 20 both contain x
        // = 10, yet intersects is false for them.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    // True when the two share some area (touching edges do not count).
    constexpr bool intersects(const Rect& o) const {
        return maxX() > o.minX() && minX() < o.maxX() && maxY() > o.minY() && minY() < o.maxY();
    }
    // Smallest rectangle holding both.
    Rect unionWith(const Rect& o) const;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which is why identity() can return an empty initialiser.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * other): applies other first, then this.
    constexpr AffineTransform concat(const AffineTransform& t) const {
        // result = this ∘ t
        return {a * t.a + c * t.b, b * t.a + d * t.b, a * t.c + c * t.d, b * t.c + d * t.d,
                a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
    }
    // A transform with a zero determinant, such as a scale of 0, has no inverse and yields the
    // identity.
    AffineTransform inverted() const;
    // Gives the upright box around the result, which may be larger than the shape: a 10 by 10
    // square turned 45 degrees yields about 14.1 by 14.1.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace eng
