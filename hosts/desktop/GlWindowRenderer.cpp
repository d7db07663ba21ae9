#include "hosts/desktop/GlWindowRenderer.h"

GlWindowRenderer::GlWindowRenderer() {
    // Asked before the window exists: SDL picks the window's visual from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

GlWindowRenderer::~GlWindowRenderer() { detach(); }

bool GlWindowRenderer::attach(SDL_Window* window, bool waitForVsync, std::string& problem) {
    window_ = window;
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        problem = std::string("no OpenGL ES 2 context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window, context_);
    // Tear-free when the driver can; pacing does not rely on it.
    SDL_GL_SetSwapInterval(waitForVsync ? 1 : 0);
    if (!renderer_.initialize()) {
        problem = "the OpenGL ES 2 driver refused the shader or buffers";
        return false;
    }
    return true;
}

void GlWindowRenderer::detach() {
    if (!context_) return;
    // The backend's objects belong to the context: given back while it still exists.
    renderer_.forgetContext();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

void GlWindowRenderer::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindowRenderer::present() {
    // A frame that changed nothing was not drawn: the front buffer still shows the last one.
    if (renderer_.takeDrawn()) SDL_GL_SwapWindow(window_);
}
