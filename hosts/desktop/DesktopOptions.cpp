/*
 * Turns the command line into a filled DesktopOptions, falling back on the environment for the
 * language and the data folder. The parser walks the words once, writes what it accepts straight
 * into the caller's struct and stops at the first problem, which it hands back as text. The two
 * environment lookups run only after the whole line has been read without a problem, and only for
 * fields still empty, so an explicit option wins.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <cstdlib>
#include <cstring>

#include "engine/cli/CommandLine.h"

namespace {

// Accepts the text only if strtod consumes it to the end: "2.5" passes, "2.5s" stops at the "s"
// and fails. Empty text needs its own test, because strtod would stop at once on the terminating
// null and it would pass as 0. The output is written even on failure.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

}  // namespace

// The defaults in parentheses are typed by hand, so a changed default in DesktopOptions or in the
// lookups below needs its text changed here too.
const char* desktopUsage() {
    return "usage: gumdroprush [options]\n"
           "  --help                 this text; --version: the game's version\n"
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

// On a problem the struct keeps whatever earlier words set, and the empty language and data folder
// stay unfilled.
std::string parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& o) {
    cli::Args args(argc, argv);
    while (args.next()) {
        const std::string& arg = args.word();
        std::string v;
        std::string problem;
        if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--fast") {
            o.fast = true;
        } else if (arg == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--script") {
            problem = args.value(o.scriptFile);
        } else if (arg == "--armature") {
            problem = args.value(o.armature);
            // An empty name would look the same as the field's default, as if the option had not
            // been given.
            if (problem.empty() && o.armature.empty()) problem = "--armature wants an armature name";
        } else if (arg == "--frame") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readFrame(v, o.frameWidth, o.frameHeight);
        } else if (arg == "--lang") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readLanguage(v, o.lang);
        } else if (arg == "--data") {
            problem = args.value(o.dataDir);
        } else if (arg == "--settings") {
            problem = args.value(o.settingsFile);
        } else if (arg == "--resources") {
            problem = args.value(o.resourceDir);
        } else if (arg == "--start") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readStart(v, o.start);
        } else if (arg == "--renderer") {
            problem = args.value(v);
            if (problem.empty() && !parseRendererChoice(v, o.renderer))
                problem = "--renderer is auto, gl or software, not '" + v + "'";
        } else if (arg == "--ads") {
            problem = args.value(v);
            if (problem.empty()) problem = readAdMode(v, o.ads);
        } else if (arg == "--record") {
            problem = args.value(o.recordFile);
        } else if (arg == "--screenshot") {
            problem = args.value(o.screenshotFile);
        } else if (arg == "--clock" || arg == "--after") {
            problem = args.value(v);
            double n = 0;
            // The number goes into a local first, so a refused value leaves the option untouched.
            // Refusing negatives also keeps the clock's default of -1 distinct from a given time.
            if (problem.empty() && (!parseNumber(v, n) || n < 0))
                problem = arg + " wants a number of seconds >= 0, not '" + v + "'";
            // The conditional picks the field itself, not a copy: "--after 3" sets screenshotAfter
            // to 3 and leaves clockEpoch alone.
            if (problem.empty()) (arg == "--clock" ? o.clockEpoch : o.screenshotAfter) = n;
        } else {
            problem = cli::unknownOption(arg);
        }
        if (!problem.empty()) return problem;
    }
    if (o.lang.empty()) o.lang = languageFromEnvironment();
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return {};
}

std::string languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The first variable that is set and not empty decides, even when it isn't Chinese:
        // LC_ALL=en_US.UTF-8 with LANG=zh_CN.UTF-8 gives "en". Only the first two letters count,
        // so zh_CN and zh_TW both give "zh".
        if (v && *v) return std::strncmp(v, "zh", 2) == 0 ? "zh" : "en";
    }
    return "en";
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative path is ignored, as the XDG base directory rules ask; an empty value fails the
    // same test.
    if (xdg && *xdg == '/') return std::string(xdg) + "/gumdroprush";
    const char* home = std::getenv("HOME");
    // Without a usable HOME the folder is relative to the working directory:
    // "./.local/share/gumdroprush". Only the path is built here; nothing is created.
    return std::string(home && *home ? home : ".") + "/.local/share/gumdroprush";
}
