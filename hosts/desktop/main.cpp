// gumdroprush: the game in a desktop window.
#include <string>

#include "engine/cli/CommandLine.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopOptions.h"

int main(int argc, char** argv) {
    const int answered = cli::answer(cli::asked(argc, argv), "gumdroprush", desktopUsage());
    if (answered >= 0) return answered;
    DesktopOptions options;
    const std::string problem = parseDesktopOptions(argc, argv, options);
    if (!problem.empty()) return cli::usageError("gumdroprush", problem, desktopUsage());
    // Returning from main (not exit from the loop) lets static destructors and exit handlers run.
    return runDesktopHost(options, argv[0]);
}
