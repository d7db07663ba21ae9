#include "tools/artgen/Particles.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"
#include "tools/artgen/Pictures.h"
#include "tools/artgen/Plist.h"

#include <filesystem>
#include <set>

namespace artgen {

void buildParticles(const std::string& artDir, const std::string& outDir) {
    Json::Value recipes = loadJson(artDir + "/particles.json");
    std::vector<std::string> looseNames = pictureNames(artDir, "loose");
    std::set<std::string> pictures(looseNames.begin(), looseNames.end());
    // Keys the engine reads as whole numbers or flags; everything else is a real.
    const std::set<std::string> integers{"maxParticles"};
    const std::set<std::string> flags{"blendAdditive"};
    for (const Json::Value& recipe : need(recipes, "systems", "particles.json")) {
        std::string out = need(recipe, "out", "particles.json").asString();
        std::string where = "particles.json " + out;
        std::string texture = need(recipe, "textureFileName", where).asString();
        // The texture name is relative to the plist's folder; it must be a picture artgen makes.
        std::filesystem::path folder = std::filesystem::path(out).parent_path();
        std::string texturePath = (folder / texture).generic_string();
        if (!pictures.count(texturePath)) fail(where + ": texture " + texturePath + " is not made by any picture recipe");
        PlistWriter p;
        p.beginDict();
        for (const std::string& key : recipe.getMemberNames()) {  // sorted by jsoncpp: stable output
            if (key == "out") continue;
            const Json::Value& v = recipe[key];
            if (v.isString()) p.string(key, v.asString());
            else if (flags.count(key)) p.boolean(key, v.asBool());
            else if (integers.count(key)) p.integer(key, v.asInt64());
            else if (v.isNumeric()) p.real(key, v.asDouble());
            else fail(where + ": " + key + " must be a number or a string");
        }
        p.endDict();
        writeFileIfChanged(outDir + "/" + out, p.finish());
    }
}

}  // namespace artgen
