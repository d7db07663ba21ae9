#include "hosts/desktop/DesktopOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

bool parseFrame(const std::string& text, int& w, int& h) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    const char* rest = text.c_str() + x + 1;
    long b = std::strtol(rest, &end, 10);
    if (*end != '\0' || end == rest) return false;
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

const char* desktopUsage() {
    return "usage: gumdroprush [options]\n"
           "  --frame WxH            window size at start, in pixels (480x720)\n"
           "  --fullscreen           fill the screen\n"
           "  --lang zh|en           device language (from LC_ALL / LC_MESSAGES / LANG)\n"
           "  --data DIR             writable folder ($XDG_DATA_HOME/gumdroprush or ~/.local/share/gumdroprush)\n"
           "  --settings FILE        JSON settings file\n"
           "  --clock EPOCH          virtual wall clock starting there, advancing with the frames\n"
           "  --resources DIR        built resources (this build's, then <exe dir>/../resources)\n"
           "  --screenshot FILE      write a PNG of the frame after --after SECONDS of game time, then quit\n"
           "  --record FILE          write the player's input as a script for gumdroprush-headless\n"
           "  --script FILE          play a scenario script in the window (docs/headless.md; also\n"
           "                         screenshot FILE and resize WxH); quits when it ends\n"
           "  --fast                 frames flat out, drawing only the ones a screenshot shows\n"
           "  --reduced-motion       turn down what moves for show (docs/settings.md)\n"
           "  --start MODE           classic, step or time: open that screen after launch, as the menu's button would\n"
           "  --demo                 a renderer demo instead of the game\n"
           "  --armature NAME        one armature of the game's art playing its first movement\n"
           "  --renderer auto|gl|software  how frames are drawn: OpenGL ES 2, or the game's own CPU renderer\n"
           "                         (auto: GL when the machine has a GPU driver, else software)\n"
           "  --ads none|stand-in    none: no banner or interstitial, the rewarded offer is the game's bonus\n"
           "                         card (the default); stand-in: the stand-in ads, to try every ad path\n";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--fast") {
            o.fast = true;
        } else if (arg == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (arg == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--armature") {
            if (!value(o.armature) || o.armature.empty()) {
                error = "--armature wants an armature name";
                return false;
            }
        } else if (arg == "--frame") {
            if (!value(v)) return false;
            if (!parseFrame(v, o.frameWidth, o.frameHeight)) {
                error = "--frame wants WxH with both sides 64..16384, not '" + v + "'";
                return false;
            }
        } else if (arg == "--lang") {
            if (!value(v)) return false;
            if (v != "zh" && v != "en") {
                error = "--lang is zh or en, not '" + v + "'";
                return false;
            }
            o.lang = v;
        } else if (arg == "--data") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--settings") {
            if (!value(o.settingsFile)) return false;
        } else if (arg == "--resources") {
            if (!value(o.resourceDir)) return false;
        } else if (arg == "--start") {
            if (!value(o.start)) return false;
            if (o.start != "classic" && o.start != "step" && o.start != "time") {
                error = "--start knows classic, step and time, not '" + o.start + "'";
                return false;
            }
        } else if (arg == "--renderer") {
            if (!value(v)) return false;
            if (!parseRendererChoice(v, o.renderer)) {
                error = "--renderer is auto, gl or software, not '" + v + "'";
                return false;
            }
        } else if (arg == "--ads") {
            if (!value(v)) return false;
            if (!parseAdMode(v, o.ads)) {
                error = "--ads is none or stand-in, not '" + v + "'";
                return false;
            }
        } else if (arg == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotFile)) return false;
        } else if (arg == "--clock" || arg == "--after") {
            if (!value(v)) return false;
            double n = 0;
            if (!parseNumber(v, n) || n < 0) {
                error = arg + " wants a number of seconds >= 0, not '" + v + "'";
                return false;
            }
            (arg == "--clock" ? o.clockEpoch : o.screenshotAfter) = n;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.lang.empty()) o.lang = languageFromEnvironment();
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return true;
}

std::string languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return std::strncmp(v, "zh", 2) == 0 ? "zh" : "en";
    }
    return "en";
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/gumdroprush";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/gumdroprush";
}
