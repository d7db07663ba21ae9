#pragma once
// The desktop window and what draws into it: SDL's window with the renderer asked for, the
// game's icon, its sizes, and the way from window points to the drawable's pixels.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/WindowRenderer.h"

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow() { close(); }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // With the renderer the options ask for; the CPU renderer, when chosen on its own, gives way
    // to GL where it cannot draw on the window's surface. False, with the reason printed.
    bool open(const DesktopOptions& options);
    // Before SDL goes; harmless when nothing is open.
    void close();
    // The game's icon on the window (and in the task bar), from the built resources.
    void showIcon(const std::string& resources);

    WindowRenderer& renderer() { return *renderer_; }
    const WindowRenderer& renderer() const { return *renderer_; }
    // What frames are drawn into, in pixels.
    void drawableSize(int& width, int& height) const { renderer_->drawableSize(width, height); }
    void windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
    void setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
    // A point in window points (as the mouse reports them) in the drawable's pixels.
    eng::Vec2 toSurface(float windowX, float windowY) const;

private:
    bool openWith(RendererChoice choice, const DesktopOptions& options, std::string& problem);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowRenderer> renderer_;
};
