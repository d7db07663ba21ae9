/*
 * Turns scenario text into a checked list of commands, and carries single commands over a one-line
 * text protocol. parseScript splits a line into words, checks their number against the arity
 * table, joins values that contain spaces, and only then calls checkArgs, which relies on those
 * counts. encodeCommand and decodeCommand must stay mirror images of each other. applyHover
 * carries out a hover on the Director and trusts the parser's checks.
 */
#include "hosts/headless/Script.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/app/Director.h"
#include "engine/core/Clock.h"
#include "engine/core/Hex.h"
#include "game/shell/GameKey.h"
#include "game/shell/RunnerHooks.h"
#include "game/progress/JsonText.h"

namespace {

// Past these a script would run for days, or hand the game numbers it cannot represent:
// a script error, found before anything runs.
constexpr long long kMaxFrames = 100000000;
// 100000000 / 60 is about 1666666.67 seconds; the message for wait cuts that to 1666666.
constexpr double kMaxWaitSeconds = kMaxFrames / 60.0;
constexpr double kLatestClockSecond = static_cast<double>(eng::Clock::kLatestSecond);
constexpr double kMaxTapCoordinate = 1e6;

// Runs of white space count as one gap, so no word is ever empty; checkArgs and decodeCommand
// index into words on the strength of that.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// A # counts anywhere, inside a value too: "pref a b#c" becomes "pref a b".
std::string stripComment(const std::string& line) {
    auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// The whole word must be the number: no trailing text, no hex, no inf or nan.
bool parseWhole(const std::string& s, long long lowest, long long highest, long long& out) {
    // Eighteen digits always fit a long long, so strtoll cannot overflow. A sign is refused as
    // well, while leading zeros pass: 007 is 7.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return out >= lowest && out <= highest;
}

// The character filter stops hex, inf and nan before strtod sees them. Mixes such as 1e or 1-2
// pass the filter but leave end short of the terminator, and 1e999 becomes infinity, which
// isfinite refuses.
bool parseReal(const std::string& s, double lowest, double highest, double& out) {
    if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && out >= lowest && out <= highest;
}

// WxH, each side 1..16384 pixels.
bool isWindowSize(const std::string& s) {
    // The cut is at the first x, so 640x960x2 leaves 960x2 as the height, which parseWhole
    // refuses.
    const std::size_t x = s.find('x');
    long long w = 0, h = 0;
    return x != std::string::npos && parseWhole(s.substr(0, x), 1, 16384, w) && parseWhole(s.substr(x + 1), 1, 16384, h);
}

// name → (minimum args, maximum args)
const std::map<std::string, std::pair<int, int>>& arity() {
    // The count is tested before values are joined, so pref and expect need a high maximum to let
    // a value of many words through.
    static const std::map<std::string, std::pair<int, int>> table = {
        {"boot", {0, 0}},     {"frames", {1, 1}},     {"wait", {1, 1}},    {"clock", {1, 1}},
        {"tap", {2, 2}},      {"cell", {2, 2}},       {"press", {1, 1}},   {"back", {0, 0}},
        {"background", {0, 0}}, {"foreground", {0, 0}}, {"ad", {1, 1}},    {"kill", {0, 0}},
        {"quit", {0, 0}},     {"pref", {1, 1 << 20}}, {"snapshot", {0, 0}}, {"dump", {0, 0}},
        {"expect", {3, 1 << 20}}, {"net", {0, 0}}, {"hover", {1, 3}}, {"key", {1, 1}},
        // Only a window can do these (gumdroprush --script): its picture and its size.
        {"screenshot", {1, 1}}, {"resize", {1, 1}},
    };
    return table;
}

// Call only after the count was checked against arity(): the arguments are indexed without a look
// at their number. The result is the complaint, or empty when the command is fine.
std::string checkArgs(const ScriptCommand& c) {
    const auto& a = c.args;
    long long whole = 0;
    double real = 0.0;
    if (c.name == "frames" && !parseWhole(a[0], 0, kMaxFrames, whole))
        return "frames takes a whole number of frames from 0 to " + std::to_string(kMaxFrames);
    if (c.name == "wait" && !parseReal(a[0], 0.0, kMaxWaitSeconds, real))
        return "wait takes seconds from 0 to " + std::to_string(static_cast<long long>(kMaxWaitSeconds));
    if (c.name == "clock") {
        // Both forms share one range: +90 is tested as 90, just as a plain 90 is.
        const bool forward = a[0][0] == '+';
        if (!parseReal(forward ? a[0].substr(1) : a[0], 0.0, kLatestClockSecond, real))
            return "clock takes +SECONDS or an epoch, within the years 1970 to 9999";
    }
    if (c.name == "tap") {
        double y = 0.0;
        if (!parseReal(a[0], -kMaxTapCoordinate, kMaxTapCoordinate, real) ||
            !parseReal(a[1], -kMaxTapCoordinate, kMaxTapCoordinate, y))
            return "tap takes two design coordinates (each within 1000000 of the origin)";
    }
    if (c.name == "cell" && !(parseWhole(a[0], 0, 9, whole) && parseWhole(a[1], 0, 9, whole)))
        return "cell takes a row and a column, each 0..9";
    if (c.name == "resize" && !isWindowSize(a[0])) return "resize takes WxH in pixels";
    if (c.name == "hover") {
        double y = 0.0;
        bool ok = false;
        // The number of arguments picks the form, so "hover cell 3" is read as two coordinates and
        // refused at the word cell.
        if (a.size() == 1) ok = a[0] == "off";
        else if (a.size() == 2)
            ok = parseReal(a[0], -kMaxTapCoordinate, kMaxTapCoordinate, real) &&
                 parseReal(a[1], -kMaxTapCoordinate, kMaxTapCoordinate, y);
        else ok = a[0] == "cell" && parseWhole(a[1], 0, 9, whole) && parseWhole(a[2], 0, 9, whole);
        if (!ok) return "hover takes two design coordinates (each within 1000000 of the origin), cell ROW COL, or off";
    }
    if (c.name == "key" && !gameKeyNamed(a[0])) return std::string("key takes one of ") + gameKeyNames();
    if (c.name == "ad" && a[0] != "success" && a[0] != "failure") return "ad takes success or failure";
    if (c.name == "expect") {
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (const char* op : ops) known = known || a[1] == op;
        if (!known) return "expect operator must be one of == != < <= > >=";
        // Only the depth is judged here, not whether the value is JSON, since a bare word is
        // allowed too. A value nested too deep is thus reported before any game boots.
        if (parseJson(a[2]).tooDeep)
            return "expect value is nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    }
    return {};
}

}  // namespace

// On failure, out still holds the commands before the faulty line, so it must not be run.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error) {
    // The lines are gathered first because snapshot reads ahead by index.
    std::vector<std::string> lines;
    {
        std::istringstream in(source);
        std::string line;
        while (std::getline(in, line)) {
            // getline leaves the \r of a \r\n line end. It would stay in a pref value, which is
            // cut from the raw line and trimmed of spaces and tabs only.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string body = stripComment(lines[i]);
        std::vector<std::string> words = splitWords(body);
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = static_cast<int>(i + 1);
        c.name = words[0];
        c.text = body;
        c.args.assign(words.begin() + 1, words.end());
        auto it = arity().find(c.name);
        if (it == arity().end()) {
            error = {c.line, "unknown command '" + c.name + "'"};
            return false;
        }
        int n = static_cast<int>(c.args.size());
        if (n < it->second.first || n > it->second.second) {
            error = {c.line, "wrong number of arguments for '" + c.name + "'"};
            return false;
        }
        if (c.name == "pref") {
            // The value is the rest of the line, spaces included; it may be empty.
            std::string rest = body.substr(body.find(c.args[0]) + c.args[0].size());
            // With nothing but blanks left, start is npos. substr would throw for that position,
            // so this case becomes the empty value first.
            std::size_t start = rest.find_first_not_of(" \t");
            std::string value = start == std::string::npos ? "" : rest.substr(start);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            // From here on pref has exactly two arguments, even when no value was written.
            c.args = {c.args[0], value};
        }
        if (c.name == "expect" && c.args.size() > 3) {
            // A bare-word value may contain spaces: keep the rest of the line together.
            std::string value;
            // The words are joined by single spaces, so a run of blanks inside the value shrinks
            // to one.
            for (std::size_t k = 2; k < c.args.size(); ++k) value += (k > 2 ? " " : "") + c.args[k];
            c.args = {c.args[0], c.args[1], value};
        }
        // This must follow the joining above: the depth check for expect reads a[2] as the whole
        // value.
        if (std::string problem = checkArgs(c); !problem.empty()) {
            error = {c.line, problem};
            return false;
        }
        if (c.name == "snapshot") {
            // Moving i here makes the outer loop go on after the board. Blank and comment lines
            // are not skipped inside the block: they fail, as does a script that ends too early.
            for (int row = 0; row < 10; ++row) {
                ++i;
                std::string boardLine = i < lines.size() ? stripComment(lines[i]) : "";
                std::vector<std::string> w = splitWords(boardLine);
                // ok also guards w[0]: a blank line gives no words, and the loop below then walks
                // an empty string instead.
                bool ok = w.size() == 1 && w[0].size() == 10;
                for (char ch : ok ? w[0] : std::string()) ok = ok && ch >= '0' && ch <= '5';
                if (!ok) {
                    error = {static_cast<int>(i + 1), "snapshot needs 10 lines of 10 digits 0..5"};
                    return false;
                }
                c.block.push_back(w[0]);
            }
        }
        out.push_back(std::move(c));
    }
    return true;
}

// Bad text returns before width and height are touched. Good text has sides of at most 16384, so
// atoi cannot overflow.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    if (!isWindowSize(text)) return false;
    const std::size_t x = text.find('x');
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    return width > 0 && height > 0;
}

std::string encodeCommand(const ScriptCommand& command) {
    // Values travel hex-encoded (behind an "x", so an empty one is still a word) so spaces
    // and any byte survive the one-line protocol.
    std::string line = std::to_string(command.line) + " " + command.name;
    for (const auto& a : command.args) line.append(" x").append(eng::hexEncode(a));
    // Only snapshot fills the block and it takes no arguments, so the receiver can tell the two
    // apart by the command's name.
    for (const auto& b : command.block) line.append(" x").append(eng::hexEncode(b));
    return line;
}

ScriptCommand decodeCommand(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    ScriptCommand c;
    if (words.size() < 2) return c;
    c.line = std::atoi(words[0].c_str());
    c.name = words[1];
    // substr(1) drops the x. A word that does not decode becomes an empty argument, so the ones
    // after it keep their places.
    for (std::size_t i = 2; i < words.size(); ++i)
        c.args.push_back(eng::hexDecode(std::string_view(words[i]).substr(1)).value_or(std::string()));
    if (c.name == "snapshot") {
        c.block = c.args;
        c.args.clear();
    }
    return c;
}

bool applyHover(const ScriptCommand& command, std::string& problem) {
    if (command.name != "hover") return false;
    const auto& a = command.args;
    auto& director = eng::Director::instance();
    // A single argument is taken to be "off" without a look at it, because the parser lets no
    // other word through.
    if (a.size() == 1) {
        director.setPointerHover(std::nullopt);
    } else if (a.size() == 2) {
        director.setPointerHover(eng::Vec2(std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr)));
    } else {
        // When the cell cannot be found the pointer stays where it was, and the command still
        // counts as a hover.
        eng::Vec2 centre;
        if (RunnerHooks::boardCellCentre(std::atoi(a[1].c_str()), std::atoi(a[2].c_str()), centre, problem))
            director.setPointerHover(centre);
    }
    return true;
}
