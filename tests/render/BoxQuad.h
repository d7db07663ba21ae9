#pragma once
// An upright quad over [x0, x1] × [y0, y1] in one grey of the given alpha (premultiplied),
// for tests that look at quads rather than pixels.
#include <cstdint>

#include "engine/render/Renderer.h"

inline eng::Quad boxQuad(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
    eng::Quad q;
    q.bl.x = q.tl.x = x0;
    q.br.x = q.tr.x = x1;
    q.bl.y = q.br.y = y0;
    q.tl.y = q.tr.y = y1;
    for (eng::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->color = {alpha, alpha, alpha, alpha};
    return q;
}
