// The armature file reader (Scenes.xml): any bytes give armatures or a refusal with a log
// line, never a crash; a refused file appends nothing.
#include "tools/fuzz/harnesses/Harness.h"

#include <vector>

#include "engine/armature/ArmatureXmlParser.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<eng::ArmatureData> out;
    if (!eng::parseArmatureXml(harness::text(data, size), "fuzz.xml", out) && !out.empty())
        harness::broken("a refused file appended armatures");
    return 0;
}
