#pragma once
// How frames reach the window. With a GPU driver they go through OpenGL ES 2. Without one, GL
// is Mesa's software rasteriser, which under this game's frames keeps two threads busy for
// 13 ms a frame each and brings a code generator of 55 MB: there the game draws with its own
// CPU renderer straight into the window's surface instead, for a fraction of the CPU and memory.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "hosts/desktop/RendererChoice.h"

class WindowRenderer {
public:
    virtual ~WindowRenderer() = default;
    virtual RendererChoice kind() const = 0;  // Gl or Software
    // For the log line saying what draws.
    virtual const char* description() const = 0;
    // Asked of SDL_CreateWindow.
    virtual Uint32 windowFlags() const = 0;
    // After the window exists: the context or the surface. False with a one-line reason.
    virtual bool attach(SDL_Window* window, bool waitForVsync, std::string& problem) = 0;
    // Before the window goes.
    virtual void detach() = 0;
    virtual eng::RenderBackend& backend() = 0;
    // What frames are drawn into, in pixels.
    virtual void drawableSize(int& width, int& height) const = 0;
    // Off: frames run but nothing reaches the window.
    virtual void setDrawing(bool on) = 0;
    // Before each frame that is drawn (the surface may have changed with the window's size).
    virtual void beforeFrame() {}
    // After each turn of frames: shows what they drew, and nothing (no swap, no surface
    // update) when they drew nothing.
    virtual void present() = 0;
    virtual bool saveScreenshot(const std::string& path) const = 0;
};

std::unique_ptr<WindowRenderer> makeWindowRenderer(RendererChoice choice);
