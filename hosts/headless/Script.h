#pragma once
// The scenario language: one command a line, '#' starts a comment.
#include <string>
#include <vector>

struct ScriptCommand {
    int line = 0;           // 1-based line number in the script
    std::string name;       // "boot", "frames", "tap", ...
    std::vector<std::string> args;
    std::vector<std::string> block;  // the ten board lines that follow `snapshot`
    std::string text;       // the line as written (for messages)
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses and checks the shape of every command; stops at the first error.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error);

// "WxH" as two whole numbers of pixels (the argument of `resize`).
bool parseWindowSize(const std::string& text, int& width, int& height);

// `hover X Y` / `hover cell R C` / `hover off`: a mouse pointer resting over the picture (at
// a design point, or over a board cell's centre), or gone. True when the command was a hover
// (runner and window alike); `problem` says why a cell could not be found.
bool applyHover(const ScriptCommand& command, std::string& problem);

// One command (without its block) as the child process receives it: name and args
// separated by single spaces; the block follows as extra words for `snapshot`.
std::string encodeCommand(const ScriptCommand& command);
ScriptCommand decodeCommand(const std::string& line);
