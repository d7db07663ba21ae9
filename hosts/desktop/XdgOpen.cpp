/*
 * Launches xdg-open in a detached grandchild, for addresses isOpenableUrl accepts.
 */
#include "hosts/desktop/XdgOpen.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "hosts/common/StandInHostMethods.h"

bool openUrlWithXdgOpen(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::logLine("openUrl: refused '%s' (only http and https addresses are opened)", url.c_str());
        return false;
    }
    // Two forks so the browser launcher is nobody's zombie: the middle child exits at once.
    pid_t child = fork();
    if (child < 0) {
        eng::logLine("openUrl: fork failed");
        return false;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char* const args[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", args);
            // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers
            // inherited from the game.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    // Reaps the middle child, whose code 0 means the second fork worked; xdg-open's own result,
    // such as 127, is not seen here.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
