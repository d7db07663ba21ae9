// The settings reader: any text leaves every documented key with a value (its default when
// the text does not set it) and logs at most a line per problem, never a crash.
#include "tools/fuzz/harnesses/Harness.h"

#include "engine/core/Log.h"
#include "game/shell/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Settings& settings = Settings::instance();
    settings.loadText(harness::text(data, size), "fuzz.json");
    for (const char* key : {"maker_url", "analytics_url", "analytics_signing_constant", "analytics_separator"})
        (void)settings.getString(key);
    if (settings.getString("analytics_url").empty() && !settings.loadText("{}", "empty"))
        harness::broken("the defaults are gone");
    settings.resetToDefaults();
    return 0;
}
