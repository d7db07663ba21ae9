/*
 * Makes a ring with a thin rim that follows a picture's silhouette. The source is centred on a
 * square canvas and its alpha is cut into an inside/outside mask, from which signedDistance
 * measures how far each pixel lies from the edge. Two bands of that distance then give the colour
 * and opacity of the output. The source's own pixels are not drawn, so the middle stays clear.
 */
#include "tools/artgen/Outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artgen/Json.h"

namespace artgen {

namespace {

// For each pixel, the distance to the nearest pixel on the other side of the silhouette's
// edge, up to `reach`: positive outside, negative inside (both approximate to a pixel).
std::vector<float> signedDistance(const std::vector<bool>& inside, int w, int h, int reach) {
    std::vector<float> out(size_t(w) * size_t(h), float(reach));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = inside[size_t(y) * size_t(w) + size_t(x)];
            float best = float(reach);
            // The window is square, so the cost per pixel grows with the square of reach. Corner
            // offsets longer than reach change nothing, because best starts at reach.
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Positions beyond the canvas do not count as outside, so a silhouette
                    // touching the border has no edge there.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (inside[size_t(ny) * size_t(w) + size_t(nx)] == in) continue;
                    best = std::min(best, std::sqrt(float(dx * dx + dy * dy)));
                }
            out[size_t(y) * size_t(w) + size_t(x)] = in ? -best : best;
        }
    return out;
}

// 1 inside [low, high], fading to 0 over a pixel on each side.
float band(float d, float low, float high) {
    // With low 0 and high 4, a distance of 4.5 gives 0.5 and a distance of 5 gives 0.
    return std::clamp(std::min(d - low + 1.f, high - d + 1.f), 0.f, 1.f);
}

}  // namespace

Image outlineOf(const Image& source, const Json::Value& spec, const std::string& where) {
    const int size = int(need(spec, "size", where).asInt());
    const float width = float(need(spec, "width", where).asDouble());
    const float inset = float(numberOr(spec, "inset", 1.5));
    const float rimWidth = 1.5f;
    const Rgba colour = parseColour(need(spec, "colour", where).asString(), where);
    const Rgba rim = parseColour(need(spec, "rim", where).asString(), where);
    if (size < source.width || size < source.height) fail(where + ": outline size is smaller than the picture");

    Image canvas(size, size);
    copyInto(canvas, source, (size - source.width) / 2, (size - source.height) / 2);
    std::vector<bool> inside(size_t(size) * size_t(size));
    // Half coverage or more counts as inside, so a soft edge becomes one definite line.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) inside[size_t(y) * size_t(size) + size_t(x)] = canvas.at(x, y)[3] >= 128;

    // The search must go past the point where the rim has faded out, or pixels capped at reach
    // would still be painted. Width 6 with inset 1.5 gives 9 + 2 = 11, while the rim ends at 8.5.
    const int reach = int(std::ceil(width + rimWidth + inset)) + 2;
    const std::vector<float> d = signedDistance(inside, size, size, reach);
    Image out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float at = d[size_t(y) * size_t(size) + size_t(x)];
            const float ring = band(at, -inset, width);
            const float line = band(at, width, width + rimWidth) * (1.f - ring);
            uint8_t* p = out.at(x, y);
            const Rgba& c = line > ring ? rim : colour;
            const float alpha = std::max(ring, line);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = uint8_t(std::lround(alpha * 255.f));
        }
    return out;
}

}  // namespace artgen
