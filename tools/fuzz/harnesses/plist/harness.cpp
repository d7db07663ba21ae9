// The property-list reader every atlas, particle file and text table goes through: any
// bytes give a value tree or a refusal, every value of the tree answers every question the
// readers ask of it (numbers, the brace forms of points, sizes and rectangles), and the
// particle settings are read from it as a particle file's are.
#include "tools/fuzz/harnesses/Harness.h"

#include "engine/core/Log.h"
#include "engine/io/Plist.h"
#include "engine/scene/ParticleSystem.h"

namespace {

void walk(const eng::PlistValue& value, int depth) {
    (void)value.asNumber();
    (void)value.asInteger();
    (void)value.asBool();
    const std::string text = value.asString();
    (void)eng::parsePlistPoint(text);
    (void)eng::parsePlistSize(text);
    (void)eng::parsePlistRect(text);
    if (value.isDict()) {
        if (value.keys().size() != value.size()) harness::broken("a dict whose keys and values differ in number");
        for (const std::string& key : value.keys()) {
            if (!value.find(key)) harness::broken("a listed key is not found");
            walk(value[key], depth + 1);
        }
    } else if (value.isArray()) {
        for (std::size_t i = 0; i < value.size(); ++i) walk(value.at(i), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::optional<eng::PlistValue> root = eng::parsePlist(harness::text(data, size), "fuzz.plist")) {
        walk(*root, 0);
        (void)eng::ParticleConfig::fromPlist(*root, "fuzz.plist");
    }
    return 0;
}
