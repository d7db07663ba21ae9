#include "tools/artgen/TipsTables.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"
#include "tools/artgen/Plist.h"

namespace artgen {

void buildTipsTables(const std::string& artDir, const std::string& outDir) {
    Json::Value tips = loadJson(artDir + "/tips.json");
    for (const char* lang : {"zh", "en"}) {
        PlistWriter p;
        p.beginDict();
        for (const std::string& key : tips.getMemberNames()) {
            // A missing translation would show an empty banner in one language: refuse it here.
            if (!tips[key].isMember(lang)) fail("tips.json: " + key + " has no " + lang + " text");
            p.string(key, tips[key][lang].asString());
        }
        p.endDict();
        writeFileIfChanged(outDir + "/" + lang + "/All_infoTips.plist", p.finish());
    }
}

}  // namespace artgen
