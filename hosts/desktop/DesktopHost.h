#pragma once
// The desktop window: SDL2 with a GLES2 context, the loop at the director's frame rate,
// input turned into touches and the back key, trips to the background, screenshots and
// input recording. Returns the process exit status.
#include "hosts/desktop/DesktopOptions.h"

int runDesktopHost(const DesktopOptions& options, const char* argv0);
