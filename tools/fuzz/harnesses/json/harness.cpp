// parseJson, the one reader of JSON from outside (settings, stored queues, upload bodies,
// scenario values), in both syntaxes: it never throws, refuses anything nested past its
// bound, and what it takes it takes again once written back.
#include "tools/fuzz/harnesses/Harness.h"

#include "game/progress/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = harness::text(data, size);
    const bool tooDeep = jsonNestingDepth(input) > kMaxJsonDepth;
    for (JsonSyntax syntax : {JsonSyntax::Lenient, JsonSyntax::Strict}) {
        const ParsedJson parsed = parseJson(input, syntax);
        if (tooDeep && parsed) harness::broken("text nested past the bound was taken");
        if (!parsed) {
            if (parsed.error.empty()) harness::broken("a refusal without a reason");
            continue;
        }
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        const std::string written = Json::writeString(writer, parsed.value);
        const ParsedJson again = parseJson(written, JsonSyntax::Lenient);
        if (!again) harness::broken("what was taken cannot be read back once written");
    }
    return 0;
}
