// gumdroprush-headless: runs the real game without a window, in fixed 1/60 s frames on a
// virtual clock, driven by a scenario script. Exit status: 0 every expectation held,
// 1 an expectation failed (or the game died), 2 a usage or script error.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "game/progress/JsonText.h"
#include "hosts/headless/Expect.h"
#include "hosts/headless/GameProcess.h"
#include "hosts/headless/GameSession.h"
#include "hosts/headless/Options.h"
#include "hosts/headless/Script.h"

namespace {

int scriptError(int line, const std::string& message) {
    std::fprintf(stderr, "line %d: %s\n", line, message.c_str());
    return 2;
}

bool readSource(const std::string& path, std::string& out) {
    if (path.empty() || path == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

class Runner {
public:
    explicit Runner(HeadlessOptions options) : options_(std::move(options)) {}

    // Returns the exit status.
    int run(const std::vector<ScriptCommand>& commands) {
        for (const auto& c : commands) {
            int status = step(c);
            if (status >= 0) return status;
        }
        game_.finish();
        return failed_ ? 1 : 0;
    }

private:
    // -1 to go on, otherwise the exit status.
    int step(const ScriptCommand& c) {
        if (c.name == "pref" || c.name == "snapshot") {
            if (game_.running()) return scriptError(c.line, c.name + " is allowed before boot only");
            HeadlessOptions options = options_;
            if (!GameProcess::runInChild([&] { writePreferenceOffline(options, c); }))
                return scriptError(c.line, "could not write the preference file");
            return -1;
        }
        if (c.name == "boot") {
            if (game_.running()) return scriptError(c.line, "the game is already running (kill or quit it first)");
            std::string problem;
            if (!game_.start(options_, problem)) return scriptError(c.line, problem);
            return -1;
        }
        if (!game_.running()) return scriptError(c.line, "'" + c.name + "' needs a running game: boot first");
        if (c.name == "expect") return expect(c);

        GameProcess::Reply reply = game_.send(c);
        switch (reply.status) {
            case GameProcess::Status::Ok:
            case GameProcess::Status::Ended: return -1;
            case GameProcess::Status::Dump:
                std::printf("dump %s\n", reply.text.c_str());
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
        ScriptCommand peek;
        peek.line = c.line;
        peek.name = "peek";
        GameProcess::Reply reply = game_.send(peek);
        if (reply.status != GameProcess::Status::Dump) {
            std::fprintf(stderr, "line %d: %s\n", c.line, reply.text.c_str());
            return 1;
        }
        Json::Value found = lookupPath(parseJson(reply.text).value, c.args[0]);
        Json::Value expected = parseExpectedValue(c.args[2]);
        if (!compareValues(found, c.args[1], expected)) {
            std::fprintf(stderr, "line %d: expect %s %s %s failed: found %s\n", c.line, c.args[0].c_str(),
                         c.args[1].c_str(), c.args[2].c_str(), compactJson(found).c_str());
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
    HeadlessOptions options;
    std::string problem = parseOptions(argc, argv, options);
    if (problem == "help") {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n%s", problem.c_str(), usageText());
        return 2;
    }
    if (options.clock < 0) options.clock = static_cast<double>(std::time(nullptr));

    std::string source;
    if (!readSource(options.script, source)) {
        std::fprintf(stderr, "cannot read script %s\n", options.script.c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (!parseScript(source, commands, error)) return scriptError(error.line, error.message);

    std::filesystem::path scratch;
    if (options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gumdroprush-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot create a temporary data folder\n");
            return 2;
        }
        scratch = pattern;
        options.dataDir = pattern;
    }
    int status = Runner(options).run(commands);
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return status;
}
