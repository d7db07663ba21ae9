// gumdroprush-headless: runs the real game without a window, in fixed 1/60 s frames on a
// virtual clock, driven by a scenario script. Exit status: 0 every expectation held,
// 1 an expectation failed (or the game died), 2 a usage or script error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/cli/CommandLine.h"
#include "game/progress/JsonText.h"
#include "hosts/headless/Expect.h"
#include "hosts/headless/GameProcess.h"
#include "hosts/headless/GameSession.h"
#include "hosts/headless/Options.h"
#include "hosts/headless/Script.h"

namespace {

// Returns 2 so that callers can pass it straight on: in step it stops the script, in main it is
// the exit status.
int scriptError(int line, const std::string& message) {
    std::fprintf(stderr, "line %d: %s\n", line, message.c_str());
    return 2;
}

// The script's text, or false with the reason.
bool readSource(const std::string& path, std::string& out, std::string& problem) {
    if (path.empty() || path == "-") {
        // Standard input is read to its end before the first command runs, so a script cannot be
        // typed in step by step.
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    // A folder opens like a file here, and reading it then fails deep in the library.
    std::error_code error;
    // The error code is not looked at: a path that cannot be examined gives false, and the attempt
    // to open it below reports the reason.
    if (std::filesystem::is_directory(path, error)) {
        problem = "it is a folder, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        problem = "reading failed";
        return false;
    }
    return true;
}

// Plays the parsed commands against one game at a time. options_ stays the same for every boot, so
// a script can quit and boot again on the same data folder, and failed_ remembers a missed
// expectation without stopping the script.
class Runner {
public:
    explicit Runner(HeadlessOptions options) : options_(std::move(options)) {}

    // Returns the exit status.
    int run(const std::vector<ScriptCommand>& commands) {
        // Still -1 after the loop when no command stopped the script, or when there were none.
        int status = -1;
        for (const auto& c : commands) {
            status = step(c);
            if (status >= 0) break;
        }
        // Whatever stopped the script, a game still running is quit here, before the
        // scratch folder goes: left running, it would write that folder back afterwards.
        const GameProcess::Reply ended = game_.finish();
        if (ended.status == GameProcess::Status::Died) {
            std::fprintf(stderr, "at the end: %s\n", ended.text.c_str());
            // A death at the end does not replace an earlier verdict: a script error keeps its 2.
            if (status < 0) status = 1;
        }
        // A stopping status outranks failed_: a failed expect followed by a script error exits
        // with 2.
        if (status >= 0) return status;
        return failed_ ? 1 : 0;
    }

private:
    // -1 to go on, otherwise the exit status.
    int step(const ScriptCommand& c) {
        if (c.name == "pref" || c.name == "snapshot") {
            if (game_.running()) return scriptError(c.line, c.name + " is allowed before boot only");
            // The lambda works on a copy, so nothing done while writing can alter the options
            // later boots use.
            HeadlessOptions options = options_;
            // The lambda hands back only true or false, so it prints the precise reason itself;
            // the general message follows from here.
            if (!GameProcess::runInChild([&] {
                    std::string problem;
                    if (writePreferenceOffline(options, c, problem)) return true;
                    std::fprintf(stderr, "line %d: %s\n", c.line, problem.c_str());
                    return false;
                }))
                return scriptError(c.line, "could not write the preference file");
            return -1;
        }
        if (c.name == "boot") {
            if (game_.running()) return scriptError(c.line, "the game is already running (kill or quit it first)");
            std::string problem;
            if (!game_.start(options_, problem)) return scriptError(c.line, problem);
            return -1;
        }
        // This holds for kill and quit too: ending a game that is not running is a script error.
        if (!game_.running()) return scriptError(c.line, "'" + c.name + "' needs a running game: boot first");
        if (c.name == "expect") return expect(c);

        GameProcess::Reply reply = game_.send(c);
        switch (reply.status) {
            // Ended lets the script go on, so it may boot another game after this one has left.
            case GameProcess::Status::Ok:
            case GameProcess::Status::Ended: return -1;
            case GameProcess::Status::Dump:
                std::printf("dump %s\n", reply.text.c_str());
                // Without the flush, a reader on a pipe could wait for the dump until the buffer
                // fills or the run ends.
                std::fflush(stdout);
                return -1;
            case GameProcess::Status::ScriptError: return scriptError(c.line, reply.text);
            case GameProcess::Status::Died:
                std::fprintf(stderr, "line %d: %s\n", c.line, reply.text.c_str());
                return 1;
        }
        return -1;
    }

    int expect(const ScriptCommand& c) {
        // peek is not in the arity table, so a script cannot use it. The game answers it with a
        // dump, which is compared here and not printed.
        ScriptCommand peek;
        peek.line = c.line;
        peek.name = "peek";
        GameProcess::Reply reply = game_.send(peek);
        // Without a dump there is nothing to compare, so this stops the script with 1, unlike an
        // expectation that merely fails.
        if (reply.status != GameProcess::Status::Dump) {
            std::fprintf(stderr, "line %d: %s\n", c.line, reply.text.c_str());
            return 1;
        }
        // For "expect score >= 100", score is looked up in the dump and compared with 100. args[2]
        // holds the whole value, as the parser has joined its words.
        Json::Value found = lookupPath(parseJson(reply.text).value, c.args[0]);
        Json::Value expected = parseExpectedValue(c.args[2]);
        if (!compareValues(found, c.args[1], expected)) {
            std::fprintf(stderr, "line %d: expect %s %s %s failed: found %s\n", c.line, c.args[0].c_str(),
                         c.args[1].c_str(), c.args[2].c_str(), compactJson(found).c_str());
            // The script goes on, so later expectations are still checked and reported; run turns
            // the flag into status 1.
            failed_ = true;
        }
        return -1;
    }

    HeadlessOptions options_;
    GameProcess game_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // A result below 0 means that neither --help nor --version was answered, and the run goes on.
    const int answered = cli::answer(cli::asked(argc, argv), "gumdroprush-headless", usageText());
    if (answered >= 0) return answered;
    HeadlessOptions options;
    const std::string problem = parseOptions(argc, argv, options);
    if (!problem.empty()) return cli::usageError("gumdroprush-headless", problem, usageText());
    // The time is taken once, so every boot in the script is given the same starting second.
    if (options.clock < 0) options.clock = static_cast<double>(std::time(nullptr));

    std::string source;
    std::string unreadable;
    if (!readSource(options.script, source, unreadable)) {
        std::fprintf(stderr, "cannot read script %s: %s\n", options.script.c_str(), unreadable.c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    ScriptError error;
    // The whole script is checked before the temporary folder is made, so a mistake in its last
    // line leaves nothing behind on the disk.
    if (!parseScript(source, commands, error)) return scriptError(error.line, error.message);

    std::filesystem::path scratch;
    if (options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gumdroprush-XXXXXX").string();
        // mkdtemp writes the real name over the six X characters in place, so pattern names the
        // new folder afterwards.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot create a temporary data folder\n");
            return 2;
        }
        // scratch stays empty when --data was given; that alone keeps the user's own folder from
        // being removed below.
        scratch = pattern;
        options.dataDir = pattern;
    }
    // The Runner is a temporary that is gone after this statement, so its game process object is
    // destroyed before the folder is removed.
    int status = Runner(options).run(commands);
    if (!scratch.empty()) {
        // A failed removal is ignored, so the exit status still tells how the script went.
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return status;
}
