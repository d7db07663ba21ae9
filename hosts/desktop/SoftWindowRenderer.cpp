#include "hosts/desktop/SoftWindowRenderer.h"

#include <vector>

bool SoftWindowRenderer::attach(SDL_Window* window, bool, std::string& problem) {
    window_ = window;
    // Left to itself SDL backs a window surface with a GL texture when it can, which would load
    // the very driver this renderer is here to avoid. X11 shares the surface with the server
    // instead. (Nothing waits for vsync here: the frame pacer keeps time.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return aimAtSurface(&problem);
}

void SoftWindowRenderer::detach() {
    dropSurface();
    window_ = nullptr;
}

void SoftWindowRenderer::dropSurface() {
    renderer_.setTarget(nullptr, 0, 0, 0, eng::PixelOrder::BGRX);
    surface_ = nullptr;
}

bool SoftWindowRenderer::aimAtSurface(std::string* problem) {
    // After a resize SDL makes a new surface; asking again is cheap while it has not.
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) {
        if (problem) *problem = std::string("no surface to draw on (") + SDL_GetError() + ")";
        dropSurface();
        return false;
    }
    eng::PixelOrder order;
    switch (surface->format->format) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888: order = eng::PixelOrder::BGRX; break;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888: order = eng::PixelOrder::RGBX; break;
        default:
            if (problem)
                *problem = std::string("the window's pixels are ") + SDL_GetPixelFormatName(surface->format->format) +
                           ", which the software renderer does not draw";
            dropSurface();
            return false;
    }
    surface_ = surface;
    renderer_.setTarget(static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch, order);
    return true;
}

void SoftWindowRenderer::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &width, &height);
}

void SoftWindowRenderer::beforeFrame() { aimAtSurface(nullptr); }

void SoftWindowRenderer::present() {
    const std::vector<eng::PixelRect> drawn = renderer_.takeDrawnRects();
    if (!surface_ || drawn.empty()) return;
    // Only what changed goes to the X server.
    std::vector<SDL_Rect> rects;
    rects.reserve(drawn.size());
    for (const eng::PixelRect& r : drawn) rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}
