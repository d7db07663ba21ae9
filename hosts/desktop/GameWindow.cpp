#include "hosts/desktop/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

bool GameWindow::open(const DesktopOptions& options) {
    std::string problem;
    if (openWith(options.renderer, options, problem)) {
        eng::logLine("desktop: frames drawn by %s", renderer_->description());
        return true;
    }
    // The software renderer needs a surface of a pixel layout it draws; GL is the way left.
    if (options.renderer == RendererChoice::Automatic && renderer_ && renderer_->kind() == RendererChoice::Software) {
        std::fprintf(stderr, "gumdroprush: %s; drawing with OpenGL ES 2 instead\n", problem.c_str());
        if (openWith(RendererChoice::Gl, options, problem)) return true;
    }
    std::fprintf(stderr, "gumdroprush: %s; to play without a window use gumdroprush-headless\n", problem.c_str());
    return false;
}

bool GameWindow::openWith(RendererChoice choice, const DesktopOptions& options, std::string& problem) {
    close();
    renderer_ = makeWindowRenderer(choice);
    Uint32 flags = renderer_->windowFlags() | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.frameWidth, h = options.frameHeight;
    SDL_DisplayMode screen;
    if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &screen) == 0) {
        // Made at the screen's size from the start: without a window manager nothing would
        // grow a small window to fill the screen, and the game would lay out for a size the
        // window never had.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = y = 0;
        w = screen.w;
        h = screen.h;
    } else if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow("Gumdrop Rush", x, y, w, h, flags);
    if (!window_) {
        problem = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    return renderer_->attach(window_, options.screenshotFile.empty() && !options.fast, problem);
}

void GameWindow::close() {
    if (renderer_) renderer_->detach();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void GameWindow::showIcon(const std::string& resources) {
    const std::optional<std::string> bytes = eng::FileUtils::readFile(resources + "/icon.png");
    std::optional<eng::Image> icon = bytes ? eng::Image::decode(*bytes, "icon.png") : std::nullopt;
    if (!icon) return;
    // Decoded pictures are premultiplied; a window icon wants its colours straight.
    uint8_t* p = icon->pixels();
    for (std::size_t i = 0; i < icon->byteSize(); i += 4)
        if (p[i + 3] > 0 && p[i + 3] < 255)
            for (int c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(255, p[i + c] * 255 / p[i + 3]));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(p, icon->width, icon->height, 32, icon->width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

eng::Vec2 GameWindow::toSurface(float windowX, float windowY) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    windowSize(ww, wh);
    drawableSize(dw, dh);
    // Mouse coordinates come in window points; the game's surface is the drawable, in pixels.
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.f;
    return eng::Vec2(windowX * sx, windowY * sy);
}
