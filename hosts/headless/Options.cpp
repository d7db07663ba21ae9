/*
 * Turns the command line into a HeadlessOptions, word by word, and hands back the first problem as
 * text. A value that needs parsing goes through a local first and is read further only while no
 * problem has come up. Fields without an option on the command line keep the defaults from the
 * header.
 */
#include "hosts/headless/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/cli/CommandLine.h"
#include "engine/core/Clock.h"

// The exit statuses promised here are the ones main.cpp returns, so the two must change together.
const char* usageText() {
    return "usage: gumdroprush-headless [--data DIR] [--lang zh|en] [--frame WxH] [--clock EPOCH]\n"
           "                            [--settings FILE] [--resources DIR] [--start classic|step|time]\n"
           "                            [--no-host] [--ads none|stand-in] [--lock-wait S] [--reduced-motion] [SCRIPT]\n"
           "       gumdroprush-headless --help | --version\n"
           "Plays SCRIPT (standard input when none or -) in fixed 1/60 s frames on a virtual clock; the\n"
           "script's commands and the dump are in docs/headless.md. Exit status: 0 every expectation held,\n"
           "1 one failed or the game died, 2 a usage or script error.\n";
}

// Options before the faulty one are already stored when a problem is returned, so out may be used
// only after an empty result.
std::string parseOptions(int argc, char** argv, HeadlessOptions& out) {
    cli::Args args(argc, argv);
    // A repeated option overwrites its earlier value: --clock 5 --clock 9 leaves 9.
    while (args.next()) {
        const std::string& arg = args.word();
        std::string v;
        std::string problem;
        if (arg == "--data") {
            problem = args.value(out.dataDir);
        } else if (arg == "--lang") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readLanguage(v, out.lang);
        } else if (arg == "--frame") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readFrame(v, out.frameWidth, out.frameHeight);
        } else if (arg == "--clock") {
            problem = args.value(v);
            // strtod leaves end at the first character it cannot use, so 12x is refused at the x.
            // An empty v would leave end on the terminator like a good number, which is why it has
            // its own test.
            char* end = nullptr;
            const double clock = std::strtod(v.c_str(), &end);
            // A negative second must not get through, because a clock below 0 means the real time
            // at launch.
            const bool inRange =
                std::isfinite(clock) && clock >= 0 && clock <= static_cast<double>(eng::Clock::kLatestSecond);
            if (problem.empty() && (v.empty() || !end || *end || !inRange))
                problem = "--clock needs seconds since the epoch, within the years 1970 to 9999";
            if (problem.empty()) out.clock = clock;
        } else if (arg == "--settings") {
            problem = args.value(out.settings);
        } else if (arg == "--resources") {
            problem = args.value(out.resources);
        } else if (arg == "--start") {
            problem = args.value(v);
            if (problem.empty()) problem = cli::readStart(v, out.start);
        } else if (arg == "--lock-wait") {
            problem = args.value(v);
            char* end = nullptr;
            const double wait = std::strtod(v.c_str(), &end);
            // The range is written as a negation so that nan, for which both comparisons are
            // false, is refused too.
            if (problem.empty() && (v.empty() || !end || *end || !(wait >= 0 && wait <= 3600)))
                problem = "--lock-wait needs 0..3600 seconds";
            if (problem.empty()) out.lockWait = wait;
        } else if (arg == "--ads") {
            problem = args.value(v);
            if (problem.empty()) problem = readAdMode(v, out.ads);
        } else if (arg == "--no-host") {
            out.noHost = true;
        } else if (arg == "--reduced-motion") {
            out.reducedMotion = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // A lone - does not come here: it goes on to the script branch, where it stands for
            // standard input.
            problem = cli::unknownOption(arg);
        } else if (out.script.empty()) {
            out.script = arg;
        } else {
            problem = "only one script may be given";
        }
        if (!problem.empty()) return problem;
    }
    return {};
}
