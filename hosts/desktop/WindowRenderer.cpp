/*
 * Settles the choice first, so Automatic becomes Gl or Software, then builds that renderer, not
 * yet attached to a window.
 */
#include "hosts/desktop/WindowRenderer.h"

#include "hosts/desktop/GlWindowRenderer.h"
#include "hosts/desktop/SoftWindowRenderer.h"

std::unique_ptr<WindowRenderer> makeWindowRenderer(RendererChoice choice) {
    if (resolveRendererChoice(choice) == RendererChoice::Gl) return std::make_unique<GlWindowRenderer>();
    return std::make_unique<SoftWindowRenderer>();
}
