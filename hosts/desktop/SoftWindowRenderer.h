#pragma once
// Frames drawn by the game's own CPU renderer straight into the window's surface, which SDL
// hands to the X server through shared memory: no GL driver is loaded at all.
#include "engine/backends/soft/SoftRenderBackend.h"
#include "hosts/desktop/WindowRenderer.h"

class SoftWindowRenderer : public WindowRenderer {
public:
    RendererChoice kind() const override { return RendererChoice::Software; }
    const char* description() const override {
        return "the game's own renderer (no GPU driver, or --renderer software)";
    }
    Uint32 windowFlags() const override { return 0; }
    bool attach(SDL_Window* window, bool waitForVsync, std::string& problem) override;
    void detach() override;
    eng::RenderBackend& backend() override { return renderer_; }
    void drawableSize(int& width, int& height) const override;
    void setDrawing(bool on) override { renderer_.setDrawing(on); }
    void beforeFrame() override;
    void present() override;
    bool saveScreenshot(const std::string& path) const override { return renderer_.saveScreenshot(path); }

private:
    // Points the renderer at the window's current surface; false when there is none to draw on.
    bool aimAtSurface(std::string* problem);
    // Nothing to draw on: the renderer draws nowhere until a surface comes back.
    void dropSurface();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    eng::SoftRenderBackend renderer_;
};
