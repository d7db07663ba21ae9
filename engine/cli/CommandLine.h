#pragma once
// What every program of the game reads the same way from its command line: --help and
// --version, a flag's value, the frame size, the language and the start screen. A reader
// returns an empty string when the text is good, else the one-line problem the program
// prints (and exits 2 with); the same mistake reads the same in every program.
#include <string>

namespace cli {

// The game's version, as every program's --version prints it and the analytics report it.
extern const char* const kGameVersion;

// The frame sizes a host opens: below 64 pixels a side no screen of the game can be laid out.
constexpr int kMinFrameSide = 64;
constexpr int kMaxFrameSide = 16384;

enum class Ask { Run, Help, Version };

// --help (or -h) or --version anywhere on the line: the program answers that and does
// nothing else, whatever else the line holds.
Ask asked(int argc, const char* const* argv);

// What main does with the answer: --help prints `usage` to stdout, --version prints
// "<program> <version>"; both give status 0. Returns -1 for Ask::Run.
int answer(Ask ask, const char* program, const std::string& usage);

// A usage error: "<program>: <problem>" and the usage on stderr. Returns 2, the status.
int usageError(const char* program, const std::string& problem, const std::string& usage);

// Walks the words of a command line.
class Args {
public:
    Args(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}
    // Moves to the next word; false after the last.
    bool next();
    const std::string& word() const { return word_; }
    bool is(const char* flag) const { return word_ == flag; }
    // The word after the current flag, taken: empty with the problem "--x needs a value"
    // when the line ends there.
    std::string value(std::string& out);

private:
    int argc_;
    const char* const* argv_;
    int at_ = 0;
    std::string word_;
};

std::string needsValue(const std::string& flag);
std::string unknownOption(const std::string& word);

// "WxH", each side kMinFrameSide..kMaxFrameSide.
std::string readFrame(const std::string& text, int& width, int& height);
// A language the game has: zh or en.
std::string readLanguage(const std::string& text, std::string& out);
// classic, step or time: the screen the menu's button of that name opens.
std::string readStart(const std::string& text, std::string& out);

}  // namespace cli
