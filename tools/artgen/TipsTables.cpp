#include "tools/artgen/TipsTables.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"
#include "tools/artgen/Plist.h"

namespace artgen {

namespace {

void buildTable(const std::string& artDir, const std::string& source, const std::string& outDir,
                const std::string& table) {
    Json::Value texts = loadJson(artDir + "/" + source);
    for (const char* lang : {"zh", "en"}) {
        PlistWriter p;
        p.beginDict();
        for (const std::string& key : texts.getMemberNames()) {
            if (key.rfind("_", 0) == 0) continue;  // "_about" and other notes for people
            // A missing translation would show (or say) nothing in one language: refuse it here.
            if (!texts[key].isMember(lang)) fail(source + ": " + key + " has no " + lang + " text");
            p.string(key, texts[key][lang].asString());
        }
        p.endDict();
        writeFileIfChanged(outDir + "/" + lang + "/" + table, p.finish());
    }
}

}  // namespace

void buildTipsTables(const std::string& artDir, const std::string& outDir) {
    buildTable(artDir, "tips.json", outDir, "All_infoTips.plist");
    buildTable(artDir, "spoken.json", outDir, "Spoken.plist");
}

}  // namespace artgen
