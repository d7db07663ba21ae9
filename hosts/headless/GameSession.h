#pragma once
// The game process side of the runner: boots the real game with the null renderer, the
// recording audio backend and a virtual clock, and carries out one command at a time.
#include <json/json.h>

#include <memory>
#include <string>

#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Options.h"
#include "hosts/headless/Script.h"

struct CommandResult {
    enum class Kind { Ok, Dump, ScriptError, Exit } kind = Kind::Ok;
    std::string text;  // dump JSON or the error message
    int exitStatus = 0;
    bool flushWriterFirst = false;  // kill: let handed-over writes land, then end at once
};

class GameSession {
public:
    explicit GameSession(const HeadlessOptions& options);
    ~GameSession();
    // Claims the data folder, then boots; false (with the reason) when another game holds it.
    bool boot(std::string& problem);
    CommandResult execute(const ScriptCommand& command);

private:
    CommandResult run(const ScriptCommand& command);
    CommandResult tap(float x, float y);
    CommandResult press(const std::string& name);
    CommandResult cell(int row, int col);
    CommandResult ad(bool success);
    CommandResult waitForNetwork();

    HeadlessOptions options_;
    HeadlessGame game_;
};

// Before boot: store a value (or a board snapshot) through the encrypted store and flush.
// False (with the reason) when another game holds the data folder.
bool writePreferenceOffline(const HeadlessOptions& options, const ScriptCommand& command, std::string& problem);
