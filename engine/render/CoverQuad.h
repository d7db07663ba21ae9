#pragma once
// The quad a backend draws a backdrop with: a picture covering a whole surface, cropped evenly
// on the sides that overflow so it keeps its shape.
#include "engine/render/Renderer.h"

namespace eng {

// In the surface's own pixels, origin bottom-left; the picture's top row at the top.
Quad coverQuad(float surfaceWidth, float surfaceHeight, int pictureWidth, int pictureHeight, Color4B color);

}  // namespace eng
