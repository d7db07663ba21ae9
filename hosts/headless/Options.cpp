#include "hosts/headless/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Clock.h"

const char* usageText() {
    return "usage: gumdroprush-headless [--data DIR] [--lang zh|en] [--frame WxH] [--clock EPOCH]\n"
           "                            [--settings FILE] [--resources DIR] [--start classic|step|time]\n"
           "                            [--no-host] [--ads none|stand-in] [--lock-wait S] [--reduced-motion] [SCRIPT]\n";
}

std::string parseOptions(int argc, char** argv, HeadlessOptions& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--data") {
            if (!value(out.dataDir)) return "--data needs a folder";
        } else if (arg == "--lang") {
            if (!value(out.lang) || out.lang.empty()) return "--lang needs a language code";
        } else if (arg == "--frame") {
            if (!value(v)) return "--frame needs WxH";
            int w = 0, h = 0;
            char extra = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
                return "--frame needs WxH with positive sizes";
            out.frameWidth = w;
            out.frameHeight = h;
        } else if (arg == "--clock") {
            if (!value(v)) return "--clock needs seconds since the epoch";
            char* end = nullptr;
            out.clock = std::strtod(v.c_str(), &end);
            const bool inRange = std::isfinite(out.clock) && out.clock >= 0 &&
                                 out.clock <= static_cast<double>(eng::Clock::kLatestSecond);
            if (v.empty() || !end || *end || !inRange)
                return "--clock needs seconds since the epoch, within the years 1970 to 9999";
        } else if (arg == "--settings") {
            if (!value(out.settings)) return "--settings needs a file";
        } else if (arg == "--resources") {
            if (!value(out.resources)) return "--resources needs a folder";
        } else if (arg == "--start") {
            if (!value(out.start) || (out.start != "classic" && out.start != "step" && out.start != "time"))
                return "--start takes classic, step or time";
        } else if (arg == "--lock-wait") {
            if (!value(v)) return "--lock-wait needs seconds";
            char* end = nullptr;
            out.lockWait = std::strtod(v.c_str(), &end);
            if (!end || *end || !(out.lockWait >= 0 && out.lockWait <= 3600)) return "--lock-wait needs 0..3600 seconds";
        } else if (arg == "--ads") {
            if (!value(v) || !parseAdMode(v, out.ads)) return "--ads takes none or stand-in";
        } else if (arg == "--no-host") {
            out.noHost = true;
        } else if (arg == "--reduced-motion") {
            out.reducedMotion = true;
        } else if (arg == "--help" || arg == "-h") {
            return "help";
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return "unknown option " + arg;
        } else if (out.script.empty()) {
            out.script = arg;
        } else {
            return "only one script may be given";
        }
    }
    return {};
}
