/*
 * Computes texture coordinates that crop a picture centrally to the surface's aspect ratio, on a
 * quad spanning the surface. The heights and the picture's width must not be zero, as they end up
 * as divisors.
 */
#include "engine/render/CoverQuad.h"

namespace eng {

Quad coverQuad(float surfaceWidth, float surfaceHeight, int pictureWidth, int pictureHeight, Color4B color) {
    const float picture = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float surface = surfaceWidth / surfaceHeight;
    float u0 = 0.f, u1 = 1.f, v0 = 0.f, v1 = 1.f;
    if (surface > picture) {
        // A 100x100 picture on a 200x100 surface gives v0 = 0.25 and v1 = 0.75.
        v0 = (1.f - picture / surface) * 0.5f;
        v1 = 1.f - v0;
    } else {
        u0 = (1.f - surface / picture) * 0.5f;
        u1 = 1.f - u0;
    }
    Quad q;
    auto corner = [&](Vertex& v, float x, float y, float u, float tv) {
        v.x = x;
        v.y = y;
        v.u = u;
        v.v = tv;
        v.color = color;
    };
    corner(q.bl, 0.f, 0.f, u0, v1);
    corner(q.br, surfaceWidth, 0.f, u1, v1);
    corner(q.tl, 0.f, surfaceHeight, u0, v0);
    corner(q.tr, surfaceWidth, surfaceHeight, u1, v0);
    return q;
}

}  // namespace eng
