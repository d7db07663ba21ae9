#pragma once
// Which renderer the desktop window uses (--renderer).
#include <string>

enum class RendererChoice { Automatic, Gl, Software };

// "auto", "gl" or "software"; false for anything else.
bool parseRendererChoice(const std::string& text, RendererChoice& out);

// Automatic means GL when the machine has a GPU the current user may draw with (a render node
// under `driFolder` that opens), else the software renderer: without one, GL would be a
// software rasteriser too, and a far dearer one for these frames.
RendererChoice resolveRendererChoice(RendererChoice asked, const std::string& driFolder = "/dev/dri");
