#include "hosts/headless/Script.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

std::string stripComment(const std::string& line) {
    auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool isNumber(const std::string& s, bool allowFraction, bool allowSign) {
    if (s.empty()) return false;
    char* end = nullptr;
    if (!allowSign && (s[0] == '-' || s[0] == '+')) return false;
    if (allowFraction) std::strtod(s.c_str(), &end);
    else std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

// name → (minimum args, maximum args)
const std::map<std::string, std::pair<int, int>>& arity() {
    static const std::map<std::string, std::pair<int, int>> table = {
        {"boot", {0, 0}},     {"frames", {1, 1}},     {"wait", {1, 1}},    {"clock", {1, 1}},
        {"tap", {2, 2}},      {"cell", {2, 2}},       {"press", {1, 1}},   {"back", {0, 0}},
        {"background", {0, 0}}, {"foreground", {0, 0}}, {"ad", {1, 1}},    {"kill", {0, 0}},
        {"quit", {0, 0}},     {"pref", {1, 1 << 20}}, {"snapshot", {0, 0}}, {"dump", {0, 0}},
        {"expect", {3, 1 << 20}}, {"net", {0, 0}},
    };
    return table;
}

std::string checkArgs(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.name == "frames" && !isNumber(a[0], false, false)) return "frames takes a whole number of frames";
    if (c.name == "wait" && !isNumber(a[0], true, false)) return "wait takes seconds";
    if (c.name == "clock") {
        const std::string& v = a[0];
        bool ok = v[0] == '+' ? isNumber(v.substr(1), true, false) : isNumber(v, true, false);
        if (!ok) return "clock takes +SECONDS or an epoch";
    }
    if (c.name == "tap" && !(isNumber(a[0], true, true) && isNumber(a[1], true, true)))
        return "tap takes two design coordinates";
    if (c.name == "cell" && !(isNumber(a[0], false, false) && isNumber(a[1], false, false)))
        return "cell takes a row and a column";
    if (c.name == "ad" && a[0] != "success" && a[0] != "failure") return "ad takes success or failure";
    if (c.name == "expect") {
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        bool known = false;
        for (const char* op : ops) known = known || a[1] == op;
        if (!known) return "expect operator must be one of == != < <= > >=";
    }
    return {};
}

}  // namespace

bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error) {
    std::vector<std::string> lines;
    {
        std::istringstream in(source);
        std::string line;
        while (std::getline(in, line)) {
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
            std::size_t start = rest.find_first_not_of(" \t");
            std::string value = start == std::string::npos ? "" : rest.substr(start);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            c.args = {c.args[0], value};
        }
        if (c.name == "expect" && c.args.size() > 3) {
            // A bare-word value may contain spaces: keep the rest of the line together.
            std::string value;
            for (std::size_t k = 2; k < c.args.size(); ++k) value += (k > 2 ? " " : "") + c.args[k];
            c.args = {c.args[0], c.args[1], value};
        }
        if (std::string problem = checkArgs(c); !problem.empty()) {
            error = {c.line, problem};
            return false;
        }
        if (c.name == "snapshot") {
            for (int row = 0; row < 10; ++row) {
                ++i;
                std::string boardLine = i < lines.size() ? stripComment(lines[i]) : "";
                std::vector<std::string> w = splitWords(boardLine);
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

std::string encodeCommand(const ScriptCommand& command) {
    // Values travel hex-encoded so spaces and any byte survive the one-line protocol.
    static const char* digits = "0123456789abcdef";
    auto hex = [&](const std::string& s) {
        std::string out = "x";
        for (unsigned char ch : s) { out += digits[ch >> 4]; out += digits[ch & 15]; }
        return out;
    };
    std::string line = std::to_string(command.line) + " " + command.name;
    for (const auto& a : command.args) line += " " + hex(a);
    for (const auto& b : command.block) line += " " + hex(b);
    return line;
}

ScriptCommand decodeCommand(const std::string& line) {
    auto unhex = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); i += 2)
            out += static_cast<char>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16));
        return out;
    };
    std::vector<std::string> words = splitWords(line);
    ScriptCommand c;
    if (words.size() < 2) return c;
    c.line = std::atoi(words[0].c_str());
    c.name = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) c.args.push_back(unhex(words[i]));
    if (c.name == "snapshot") {
        c.block = c.args;
        c.args.clear();
    }
    return c;
}
