// artgen: builds one group of the game's resources from art/ into the build tree.
//   artgen <group> <art dir> <resource dir> [stamp file]
// Groups: stars, scenes, loose, fonts, tips, effects, music, particles, armatures,
// contact (the stamp argument is then the contact sheet's path), textheights (the stamp
// argument is then the table's path).
#include "engine/cli/CommandLine.h"
#include "tools/artgen/Armatures.h"
#include "tools/artgen/AtlasPacker.h"
#include "tools/artgen/BitmapFonts.h"
#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/Image.h"
#include "tools/artgen/Particles.h"
#include "tools/artgen/Pictures.h"
#include "tools/artgen/SoundSynth.h"
#include "tools/artgen/TextHeights.h"
#include "tools/artgen/TipsTables.h"

#include <cstdio>
#include <string>

// fontconfig, Pango and librsvg keep process-wide caches they never free. Under the sanitiser
// build those would fail the art step, so only their allocations are excused; a leak in
// artgen's own code is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:librsvg\nleak:libcairo\nleak:libharfbuzz\n";
}

namespace {

const char* const kUsage =
    "usage: artgen GROUP ART_DIR RESOURCE_DIR [STAMP_FILE]\n"
    "       artgen --help | --version\n"
    "Builds one group of the game's resources from ART_DIR into RESOURCE_DIR: stars, scenes, loose,\n"
    "fonts, tips, effects, music, particles or armatures; STAMP_FILE is rewritten when done. The group\n"
    "contact writes a contact sheet of every picture to STAMP_FILE instead, textheights the table\n"
    "of text heights (STAMP_FILE the table's path).\n";

void writeLoose(const std::string& artDir, const std::string& outDir) {
    for (const auto& pic : artgen::buildPictureGroup(artDir, "loose")) {
        std::string path = outDir + "/" + pic.name;
        if (pic.name.size() > 4 && pic.name.compare(pic.name.size() - 4, 4, ".jpg") == 0)
            artgen::writeJpg(path, pic.image, 92);
        else
            artgen::writePng(path, pic.image);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int answered = cli::answer(cli::asked(argc, argv), "artgen", kUsage);
    if (answered >= 0) return answered;
    if (argc < 4) return cli::usageError("artgen", "a group, the art folder and the resource folder are needed", kUsage);
    std::string group = argv[1], artDir = argv[2], outDir = argv[3];
    std::string stamp = argc > 4 ? argv[4] : "";
    if (group == "stars" || group == "scenes") {
        // The recipe group and the atlas share a name, which the game loads by.
        const std::string atlas = group == "stars" ? "stars" : "Scenes";
        artgen::writeAtlas(artgen::buildPictureGroup(artDir, atlas),
                           artgen::loadPageRecipes(artDir, atlas, atlas + ".png"), outDir, atlas);
    }
    else if (group == "loose") writeLoose(artDir, outDir);
    else if (group == "fonts") artgen::buildFonts(artDir, outDir);
    else if (group == "tips") artgen::buildTipsTables(artDir, outDir);
    else if (group == "effects" || group == "music") artgen::buildSounds(artDir, outDir, group);
    else if (group == "particles") artgen::buildParticles(artDir, outDir);
    else if (group == "armatures") artgen::buildArmatures(artDir, outDir);
    else if (group == "contact") {
        if (stamp.empty()) artgen::fail("contact needs the sheet's path");
        artgen::buildContactSheet(artDir, outDir, stamp);
        return 0;
    } else if (group == "textheights") {
        if (stamp.empty()) artgen::fail("textheights needs the table's path");
        artgen::writeTextHeights(artDir, stamp);
        return 0;
    } else {
        artgen::fail("unknown group " + group);
    }
    if (!stamp.empty()) {
        // Always rewritten: its time is what tells the build this group is up to date.
        artgen::makeParentDirs(stamp);
        std::FILE* f = std::fopen(stamp.c_str(), "w");
        if (!f) artgen::fail("cannot write " + stamp);
        std::fputs("built\n", f);
        std::fclose(f);
    }
    return 0;
}
