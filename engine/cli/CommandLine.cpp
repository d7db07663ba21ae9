/*
 * Turns the words of a command line into settings or one-line complaints. asked scans the line by
 * itself, without Args, so a help or version request is found even after a bad option. Args steps
 * through the words with one shared position, and the read functions check a value's text and hand
 * back either the result or the problem for usageError to print.
 */
#include "engine/cli/CommandLine.h"

#include <cstdio>
#include <cstdlib>

namespace cli {

const char* const kGameVersion = "1.0";

Ask asked(int argc, const char* const* argv) {
    // Starts at 1 to skip the program name; the first match wins, so "--version --help" gives
    // Version.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") return Ask::Help;
        if (word == "--version") return Ask::Version;
    }
    return Ask::Run;
}

int answer(Ask ask, const char* program, const std::string& usage) {
    switch (ask) {
        case Ask::Help: std::fputs(usage.c_str(), stdout); return 0;
        case Ask::Version: std::printf("%s %s\n", program, kGameVersion); return 0;
        case Ask::Run: break;
    }
    return -1;
}

int usageError(const char* program, const std::string& problem, const std::string& usage) {
    std::fprintf(stderr, "%s: %s\n%s", program, problem.c_str(), usage.c_str());
    return 2;
}

bool Args::next() {
    if (++at_ >= argc_) return false;
    word_ = argv_[at_];
    return true;
}

std::string Args::value(std::string& out) {
    // When the flag is last, neither the position nor out changes. Otherwise the value is
    // consumed, even if it looks like a flag, and next() moves on to the word after it.
    if (at_ + 1 >= argc_) return needsValue(word_);
    out = argv_[++at_];
    return {};
}

std::string needsValue(const std::string& flag) { return flag + " needs a value"; }

std::string unknownOption(const std::string& word) { return "unknown option " + word; }

std::string readFrame(const std::string& text, int& width, int& height) {
    const std::string problem = "--frame wants WxH with both sides " + std::to_string(kMinFrameSide) + ".." +
                                std::to_string(kMaxFrameSide) + ", not '" + text + "'";
    // "640x480" splits into "640" and "480"; a second x stays in the right part and fails the
    // digit check.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return problem;
    long sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        // Digits only: strtol would take " 64", "+64" or "64abc" as sizes nobody asked for.
        if (parts[i].empty() || parts[i].size() > 5 || parts[i].find_first_not_of("0123456789") != std::string::npos)
            return problem;
        // At most five digits get here, so the number cannot overflow a long.
        sides[i] = std::strtol(parts[i].c_str(), nullptr, 10);
        if (sides[i] < kMinFrameSide || sides[i] > kMaxFrameSide) return problem;
    }
    // Written only once both sides pass, so a rejected text leaves the caller's size as it was.
    width = static_cast<int>(sides[0]);
    height = static_cast<int>(sides[1]);
    return {};
}

std::string readLanguage(const std::string& text, std::string& out) {
    if (text != "zh" && text != "en") return "--lang is zh or en, not '" + text + "'";
    out = text;
    return {};
}

std::string readStart(const std::string& text, std::string& out) {
    if (text != "classic" && text != "step" && text != "time")
        return "--start knows classic, step and time, not '" + text + "'";
    out = text;
    return {};
}

}  // namespace cli
