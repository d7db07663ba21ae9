#include "hosts/desktop/DesktopProcess.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/io/FileUtils.h"

namespace {
std::string besideTheProgram(const char* argv0) {
    char buf[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
    std::size_t slash = exe.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    return dir + "/../resources";
}

const char kNoDisplay[] = "no display; to play without a window use gumdroprush-headless";
}  // namespace

std::string resourcesFolder(const DesktopOptions& options, const char* argv0) {
    if (!options.resourceDir.empty()) return options.resourceDir;
#ifdef GR_RESOURCE_DIR
    if (eng::FileUtils::fileExists(GR_RESOURCE_DIR)) return GR_RESOURCE_DIR;
#endif
    return besideTheProgram(argv0);
}

double processAgeMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepUntilSteady(double seconds) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))));
}

bool eventsNeedPolling() { return SDL_NumJoysticks() > 0; }

void waitForEventUntil(double seconds) {
    if (eventsNeedPolling()) {
        sleepUntilSteady(seconds);
        return;
    }
    // SDL counts whole milliseconds, so the last one is slept precisely.
    const double left = seconds - steadySeconds();
    if (left >= 0.002 && SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0) - 1) == 1) return;
    if (SDL_PollEvent(nullptr) == 1) return;
    sleepUntilSteady(seconds);
}

std::string missingDisplayBeforeSdl() {
    if (SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("SDL_VIDEODRIVER")) return {};
    return kNoDisplay;
}

std::string missingDisplayAfterSdl() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool nowhere = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (nowhere && !(requested && std::strcmp(requested, driver) == 0)) return kNoDisplay;
    return {};
}

// Without a session bus, SDL's D-Bus use (screen saver, input methods) makes libdbus fork a
// helper to start one: a bus with nothing on it, for as long as the display lives. The fork
// comes while the pictures decode on workers, and a child forked while a worker holds the
// allocator's lock can hang on it, with SDL waiting for the child (it did under
// AddressSanitizer, in about one start in four). An address of no bus makes libdbus give up at
// once; programs the game starts later see the environment as it was.
bool startSdlWithoutBusLaunch() {
    const bool noBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return ok;
}
