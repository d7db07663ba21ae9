// gumdroprush: the game in a desktop window.
#include <cstdio>
#include <string>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopOptions.h"

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!parseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "gumdroprush: %s\n%s", error.c_str(), desktopUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(desktopUsage(), stdout);
        return 0;
    }
    // Returning from main (not exit from the loop) lets static destructors and exit handlers run.
    return runDesktopHost(options, argv[0]);
}
