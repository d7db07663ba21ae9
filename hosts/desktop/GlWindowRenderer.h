/*
 * Draws the desktop window's frames with the GLES backend and shows them by swapping the SDL
 * window. Construction has to come before the window is created, because it sets the GL
 * attributes, and attach follows once the window exists. Detaching, which the destructor also
 * does, must happen while the window is still there.
 */
#pragma once
// Frames through OpenGL ES 2: a context on the window, swapped after each turn's frames.
#include "engine/backends/gles/GlesRenderBackend.h"
#include "hosts/desktop/WindowRenderer.h"

class GlWindowRenderer : public WindowRenderer {
public:
    GlWindowRenderer();
    ~GlWindowRenderer() override;
    RendererChoice kind() const override { return RendererChoice::Gl; }
    const char* description() const override { return "OpenGL ES 2"; }
    Uint32 windowFlags() const override { return SDL_WINDOW_OPENGL; }
    bool attach(SDL_Window* window, bool waitForVsync, std::string& problem) override;
    void detach() override;
    eng::RenderBackend& backend() override { return renderer_; }
    void drawableSize(int& width, int& height) const override;
    void setDrawing(bool on) override { renderer_.setDrawing(on); }
    void present() override;
    bool saveScreenshot(const std::string& path) const override { return renderer_.saveScreenshot(path); }

private:
    SDL_Window* window_ = nullptr;
    // Null while detached, which makes a second detach harmless.
    SDL_GLContext context_ = nullptr;
    eng::GlesRenderBackend renderer_;
};
