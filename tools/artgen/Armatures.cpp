/*
 * Merges the armature XML files of the art folder into a single Scenes.xml and refuses to write it
 * while a reference in them is broken. buildArmatures works in two passes: the first loads the
 * files and gathers the armature names, the second runs checkArmature on each armature and copies
 * it under the new root. Findings collect in one Problem, and the output is written after that
 * list has proved empty.
 */
#include "tools/artgen/Armatures.h"

#include "tools/artgen/Image.h"
#include "tools/artgen/Pictures.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

namespace artgen {

namespace {

// Collects findings instead of stopping at the first, so one run shows an artist everything to
// mend.
struct Problem {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

void checkArmature(const pugi::xml_node& arm, const std::set<std::string>& frames,
                   const std::set<std::string>& armatureNames, const std::string& file, Problem& problems) {
    std::string name = arm.attribute("name").value();
    std::string where = file + " (" + name + ")";
    std::set<std::string> bones;
    for (pugi::xml_node bone : arm.children("bone")) {
        std::string b = bone.attribute("name").value();
        if (b.empty()) problems.add(where + ": a bone without a name");
        if (!bones.insert(b).second) problems.add(where + ": bone " + b + " twice");
        std::string parent = bone.attribute("parent").value();
        // The set holds the names read so far, so a parent that is listed further down is
        // reported. The preview depends on this order when it chains transforms in one pass.
        if (!parent.empty() && !bones.count(parent))
            problems.add(where + ": bone " + b + " names parent " + parent + " before it exists");
        int displays = 0;
        for (pugi::xml_node d : bone.children("display")) {
            ++displays;
            // A display without a type counts as a frame; types other than these two are not
            // looked up.
            std::string type = d.attribute("type").as_string("frame");
            std::string dn = d.attribute("name").value();
            if (type == "frame" && !frames.count(dn)) problems.add(where + ": bone " + b + " shows unknown frame " + dn);
            if (type == "armature" && !armatureNames.count(dn))
                problems.add(where + ": bone " + b + " shows unknown armature " + dn);
        }
        // The index counts from 0 and a negative one means hidden. A bone with no displays must
        // therefore say so with -1, since the default 0 is reported as display 0 of 0.
        int shown = bone.attribute("display").as_int(0);
        if (shown >= displays) problems.add(where + ": bone " + b + " shows display " + std::to_string(shown) + " of " + std::to_string(displays));
    }
    std::set<std::string> movements;
    for (pugi::xml_node m : arm.children("movement")) {
        std::string mn = m.attribute("name").value();
        if (!movements.insert(mn).second) problems.add(where + ": movement " + mn + " twice");
        int duration = m.attribute("duration").as_int(-1);
        if (duration <= 0) problems.add(where + ": movement " + mn + " needs a positive duration");
        std::set<std::string> tracked;
        for (pugi::xml_node t : m.children("track")) {
            std::string tb = t.attribute("bone").value();
            if (!bones.count(tb)) problems.add(where + ": movement " + mn + " moves unknown bone " + tb);
            if (!tracked.insert(tb).second) problems.add(where + ": movement " + mn + " has two tracks for " + tb);
            // Frames must rise strictly from 0 on: in 0, 10, 10 the third key is reported, and a
            // key without a frame reads as -1 and is reported too. Sampling a movement relies on
            // this order.
            int last = -1;
            for (pugi::xml_node k : t.children("key")) {
                int f = k.attribute("frame").as_int(-1);
                if (f < 0 || f <= last) problems.add(where + ": movement " + mn + " bone " + tb + " has keys out of order");
                // A key exactly on the last frame is allowed: with a duration of 60, 60 passes and
                // 61 does not.
                if (f > duration) problems.add(where + ": movement " + mn + " bone " + tb + " has a key after the end");
                last = f;
            }
        }
    }
}

}  // namespace

void buildArmatures(const std::string& artDir, const std::string& outDir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(artDir + "/armatures"))
        if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
    // Directory listings come in no fixed order; sorting makes the merged file the same on each
    // machine.
    std::sort(files.begin(), files.end());

    std::vector<std::string> frameList = pictureNames(artDir, "Scenes");
    std::set<std::string> frames(frameList.begin(), frameList.end());

    pugi::xml_document out;
    pugi::xml_node root = out.append_child("armatures");
    root.append_attribute("version") = 1;
    root.append_attribute("frameRate") = 60;

    // The sources stay loaded between the passes, because the second one reads and copies their
    // nodes.
    std::vector<pugi::xml_document> docs(files.size());
    // Has to be complete before the checks begin, since an armature may show one that is defined
    // in a later file.
    std::set<std::string> armatureNames;
    for (size_t i = 0; i < files.size(); ++i) {
        pugi::xml_parse_result ok = docs[i].load_file(files[i].c_str());
        if (!ok) fail(files[i] + ": " + ok.description());
        for (pugi::xml_node arm : docs[i].children("armature"))
            if (!armatureNames.insert(arm.attribute("name").value()).second)
                fail(files[i] + ": armature " + arm.attribute("name").value() + " defined twice");
    }
    Problem problems;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string file = std::filesystem::path(files[i]).filename().string();
        for (pugi::xml_node arm : docs[i].children("armature")) {
            checkArmature(arm, frames, armatureNames, file, problems);
            // Copied even when the check found something, which does no harm because the list is
            // tested before anything is written.
            root.append_copy(arm);
        }
    }
    if (!problems.lines.empty()) {
        std::string all;
        for (const auto& l : problems.lines) all += "\n  " + l;
        fail("armature sources have problems:" + all);
    }
    std::ostringstream text;
    out.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    writeFileIfChanged(outDir + "/Scenes.xml", text.str());
}

}  // namespace artgen
