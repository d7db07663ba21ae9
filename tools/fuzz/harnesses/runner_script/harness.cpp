// The runner's script reader: any text is a list of commands or one error naming a line of
// it, and every command it takes survives the one-line form the runner hands the game.
#include "tools/fuzz/harnesses/Harness.h"

#include <vector>

#include "hosts/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source = harness::text(data, size);
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (!parseScript(source, commands, error)) {
        if (error.line < 1 || error.message.empty()) harness::broken("an error that names no line or no problem");
        return 0;
    }
    for (const ScriptCommand& command : commands) {
        const ScriptCommand back = decodeCommand(encodeCommand(command));
        if (back.name != command.name || back.args != command.args || back.block != command.block)
            harness::broken("a command changed on its way to the game");
        int width = 0, height = 0;
        if (command.name == "resize" && !command.args.empty()) (void)parseWindowSize(command.args[0], width, height);
    }
    return 0;
}
