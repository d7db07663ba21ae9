#pragma once
// How the tests start the real window: under a virtual X server of the given screen size.
#include <cstdlib>
#include <string>

// The tests that look at the window need it; scripts/deps.sh installs it, so its absence is
// a failure of the machine's set-up, not a reason to pass quietly.
inline bool haveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The shell words that run a command after them on a new virtual display.
// - The leak checker sees the GL driver's and the session bus library's own allocations,
//   loaded and unloaded by SDL, as leaks nobody can free or even name: the host's code is
//   checked for leaks in the in-process tests, these runs look at what the window shows.
// - The window needs no session bus. Without an address, the bus library starts a bus of its
//   own through the X display, and on a busy machine that start can hang the window before
//   its first frame; an address that names no bus makes it give up at once.
inline std::string onVirtualDisplay(const std::string& screen) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" DBUS_SESSION_BUS_ADDRESS=disabled: xvfb-run -a -s "
           "'-screen 0 " + screen + "x24' ";
}
