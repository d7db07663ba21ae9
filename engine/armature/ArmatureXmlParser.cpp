/*
 * Turns armature XML into ArmatureData values that the rest of the engine can use without checking
 * again. It reads an armature's bones first, then its movements, whose tracks are matched to those
 * bones by index, and resolves keys into full poses on the way. Mistakes inside the file are
 * logged and the faulty item is skipped or given a fallback; only unreadable XML or a missing root
 * fails the whole file. One Reader does the attribute parsing and carries the context named in the
 * log lines.
 */
#include "engine/armature/ArmatureXmlParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Reads the file for one source and remembers where we are, so every log line can say
// which armature, bone or movement was wrong without threading names everywhere.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    // Stays in force until the next call, so whoever moves to another armature or movement has to
    // set it again.
    void setContext(std::string context) { context_ = std::move(context); }

    void warn(const char* what, const std::string& detail) const {
        if (context_.empty())
            logLine("armature file %s: %s %s", source_.c_str(), what, detail.c_str());
        else
            logLine("armature file %s: %s: %s %s", source_.c_str(), context_.c_str(), what, detail.c_str());
    }

    // A number attribute: missing keeps `value`; unreadable logs and keeps `value`.
    bool number(const pugi::xml_node& node, const char* name, float& value) const {
        pugi::xml_attribute attr = node.attribute(name);
        if (!attr) return false;
        const char* text = attr.value();
        char* end = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so a leftover value
        // would make a good number look bad.
        errno = 0;
        float parsed = std::strtof(text, &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // The whole text has to be used up: "12px" stops at the p and is refused, while "12 "
        // passes after the blanks are skipped. strtof also accepts words such as "inf" and "nan",
        // which the finite test turns away.
        if (end == text || !end || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
            warn("bad number", std::string(name) + "=\"" + text + "\"");
            return false;
        }
        value = parsed;
        return true;
    }

    // Goes through number, so the same text rules hold: "2.0" is accepted as 2, "2.5" is refused.
    // The size limit keeps the cast within int. On any failure value is left alone, which lets
    // callers preset a default.
    bool integer(const pugi::xml_node& node, const char* name, int& value) const {
        float f = static_cast<float>(value);
        if (!number(node, name, f)) return false;
        if (f != std::floor(f) || std::fabs(f) > 1e8f) {
            warn("not a whole number", std::string(name) + "=\"" + node.attribute(name).value() + "\"");
            return false;
        }
        value = static_cast<int>(f);
        return true;
    }

    // Only the four exact spellings count; anything else is logged and the preset value stays.
    bool boolean(const pugi::xml_node& node, const char* name, bool& value) const {
        pugi::xml_attribute attr = node.attribute(name);
        if (!attr) return false;
        std::string text = attr.value();
        if (text == "true" || text == "1") value = true;
        else if (text == "false" || text == "0") value = false;
        else {
            warn("bad flag", std::string(name) + "=\"" + text + "\"");
            return false;
        }
        return true;
    }

    // Reads the transform attributes over `pose`; the ones left out keep their value.
    void pose(const pugi::xml_node& node, BonePose& pose) const {
        number(node, "x", pose.x);
        number(node, "y", pose.y);
        number(node, "scaleX", pose.scaleX);
        number(node, "scaleY", pose.scaleY);
        number(node, "rotation", pose.rotation);
        // Clamped only when an opacity was actually read; an inherited value is left as it was.
        if (number(node, "opacity", pose.opacity)) pose.opacity = std::clamp(pose.opacity, 0.f, 255.f);
    }

private:
    std::string source_;
    std::string context_;
};

// Returns an Empty display rather than failing, so the displays after a bad one keep their
// indices. A missing type means a sprite frame.
DisplayData readDisplay(const Reader& reader, const pugi::xml_node& node) {
    DisplayData display;
    std::string type = node.attribute("type").value();
    std::string name = node.attribute("name").value();
    if (name.empty()) {
        reader.warn("display without a name", "(kept as an empty slot)");
        return display;
    }
    if (type == "frame" || type.empty()) display.type = DisplayData::Type::Frame;
    else if (type == "armature") display.type = DisplayData::Type::Armature;
    else {
        reader.warn("unknown display type", "\"" + type + "\" (kept as an empty slot)");
        return display;
    }
    display.name = name;
    return display;
}

// Adds the bone to the armature only at the very end, so name lookups see earlier bones only. That
// is what makes a parent index smaller than the bone's own: with "body" first, an "arm" under it
// gets parent index 0, and a bone naming itself as parent counts as unknown.
bool readBone(Reader& reader, const pugi::xml_node& node, ArmatureData& armature) {
    BoneData bone;
    bone.name = node.attribute("name").value();
    if (bone.name.empty()) {
        reader.warn("bone without a name", "(skipped)");
        return false;
    }
    // The first bone of a name wins, since parents and tracks refer to bones by name.
    if (armature.boneIndex(bone.name) >= 0) {
        reader.warn("duplicate bone", "\"" + bone.name + "\" (skipped)");
        return false;
    }
    bone.parent = node.attribute("parent").value();
    if (!bone.parent.empty()) {
        bone.parentIndex = armature.boneIndex(bone.parent);
        if (bone.parentIndex < 0) {
            // Bones come in tree order, so an unknown parent is a typo or a forward
            // reference; a root bone at least still shows up where it can be seen.
            reader.warn("unknown parent", "\"" + bone.parent + "\" of bone \"" + bone.name + "\" (made a root bone)");
            bone.parent.clear();
        }
    }
    reader.integer(node, "z", bone.z);
    reader.pose(node, bone.rest);
    reader.integer(node, "display", bone.displayIndex);
    for (pugi::xml_node d = node.child("display"); d; d = d.next_sibling("display"))
        bone.displays.push_back(readDisplay(reader, d));
    // Three displays allow -1 to 2. Counting at least one slot lets a bone without displays keep
    // the default index 0 without a warning.
    if (bone.displayIndex < -1 || bone.displayIndex >= static_cast<int>(std::max<std::size_t>(bone.displays.size(), 1))) {
        reader.warn("display index out of range", "on bone \"" + bone.name + "\" (shows display 0)");
        bone.displayIndex = 0;
    }
    armature.bones.push_back(std::move(bone));
    return true;
}

// Reads one bone's keys in two passes: collect those with a usable frame number, then, once
// sorted, resolve their values. The track is added only if at least one key is left, which later
// code counts on.
bool readTrack(Reader& reader, const pugi::xml_node& node, const ArmatureData& armature,
               MovementData& movement) {
    TrackData track;
    track.bone = node.attribute("bone").value();
    track.boneIndex = armature.boneIndex(track.bone);
    if (track.boneIndex < 0) {
        reader.warn("track for unknown bone", "\"" + track.bone + "\" (skipped)");
        return false;
    }
    if (movement.trackForBone(track.boneIndex)) {
        reader.warn("second track for bone", "\"" + track.bone + "\" (skipped)");
        return false;
    }
    const BoneData& bone = armature.bones[static_cast<std::size_t>(track.boneIndex)];

    struct RawKey {
        pugi::xml_node node;
        int frame;
    };
    std::vector<RawKey> raw;
    for (pugi::xml_node k = node.child("key"); k; k = k.next_sibling("key")) {
        int frame = -1;
        if (!k.attribute("frame")) {
            reader.warn("key without a frame", "on bone \"" + track.bone + "\" (skipped)");
            continue;
        }
        if (!reader.integer(k, "frame", frame)) continue;
        if (frame < 0) {
            reader.warn("negative key frame", "on bone \"" + track.bone + "\" (skipped)");
            continue;
        }
        raw.push_back({k, frame});
    }
    if (raw.empty()) {
        reader.warn("track without keys", "for bone \"" + track.bone + "\" (skipped)");
        return false;
    }
    // Keys are resolved in time order, whatever order the file lists them in.
    std::stable_sort(raw.begin(), raw.end(), [](const RawKey& a, const RawKey& b) { return a.frame < b.frame; });

    // Values left out of a key come from the key before it, and for the first key from the bone's
    // rest pose. With rest x 10, y 0, a key with y=5 gives (10, 5), and a following key with x=20
    // gives (20, 5). Sorting has to come first, or values would be carried over from a later key.
    BonePose carried = bone.rest;
    for (const RawKey& r : raw) {
        KeyFrame key;
        key.frame = r.frame;
        key.pose = carried;
        reader.pose(r.node, key.pose);
        carried = key.pose;
        // Unlike the pose, the display is not carried over: a key without the attribute leaves
        // hasDisplay false. -1 is accepted and hides the bone.
        if (r.node.attribute("display")) {
            int display = 0;
            if (reader.integer(r.node, "display", display)) {
                // An index past the file's displays is kept: code may add displays later.
                if (display < -1) {
                    reader.warn("bad display index", "on bone \"" + track.bone + "\" (ignored)");
                } else {
                    key.hasDisplay = true;
                    key.display = display;
                }
            }
        }
        pugi::xml_attribute ease = r.node.attribute("ease");
        if (ease && !parseEasing(ease.value(), key.ease))
            reader.warn("unknown ease", std::string("\"") + ease.value() + "\" (linear used)");
        track.keys.push_back(key);
    }
    movement.tracks.push_back(std::move(track));
    return true;
}

// Reads one movement and its tracks. The first movement of a name wins. The context set here is
// put back by the caller.
void readMovement(Reader& reader, const pugi::xml_node& node, ArmatureData& armature) {
    MovementData movement;
    movement.name = node.attribute("name").value();
    if (movement.name.empty()) {
        reader.warn("movement without a name", "(skipped)");
        return;
    }
    if (armature.movement(movement.name)) {
        reader.warn("duplicate movement", "\"" + movement.name + "\" (skipped)");
        return;
    }
    reader.setContext("armature \"" + armature.name + "\" movement \"" + movement.name + "\"");
    // -1 marks a duration that is missing or could not be read. An explicit 0 is a real value and
    // is kept.
    int duration = -1;
    reader.integer(node, "duration", duration);
    reader.boolean(node, "loop", movement.loop);
    for (pugi::xml_node t = node.child("track"); t; t = t.next_sibling("track"))
        readTrack(reader, t, armature, movement);

    int lastKey = 0;
    // back() needs a non-empty, sorted key list, and readTrack adds no other kind. Tracks ending
    // at frames 10 and 24 give a duration of 24 when the file states none; a stated duration is
    // used even if keys lie beyond it.
    for (const TrackData& track : movement.tracks) lastKey = std::max(lastKey, track.keys.back().frame);
    if (duration < 0) {
        if (node.attribute("duration")) reader.warn("negative duration", "(last key used)");
        duration = lastKey;
    }
    movement.duration = duration;
    armature.movements.push_back(std::move(movement));
}

}  // namespace

// Appends to out only after the whole document has been walked, so a false return leaves out as it
// was. A true return can still come with skipped items, or with no armatures at all.
bool parseArmatureXml(const std::string& text, const std::string& sourceName,
                      std::vector<ArmatureData>& out) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        logLine("armature file %s: not readable XML (%s at byte %lld); no armatures loaded",
                sourceName.c_str(), result.description(), static_cast<long long>(result.offset));
        return false;
    }
    pugi::xml_node root = doc.child("armatures");
    if (!root) {
        logLine("armature file %s: no <armatures> root element; no armatures loaded", sourceName.c_str());
        return false;
    }
    Reader reader(sourceName);
    float frameRate = 60.f;
    // One frame rate serves all armatures of the file. A missing or unreadable one leaves the
    // preset 60.
    if (reader.number(root, "frameRate", frameRate) && frameRate <= 0.f) {
        reader.warn("frame rate must be positive", "(60 used)");
        frameRate = 60.f;
    }

    std::vector<ArmatureData> read;
    for (pugi::xml_node a = root.child("armature"); a; a = a.next_sibling("armature")) {
        ArmatureData armature;
        armature.name = a.attribute("name").value();
        armature.frameRate = frameRate;
        // Cleared first, or a warning about a nameless armature would carry the name of the one
        // before it.
        reader.setContext("");
        if (armature.name.empty()) {
            reader.warn("armature without a name", "(skipped)");
            continue;
        }
        reader.setContext("armature \"" + armature.name + "\"");
        // Bones come before movements wherever the elements stand in the file, because tracks look
        // up their bones by name as they are read.
        for (pugi::xml_node b = a.child("bone"); b; b = b.next_sibling("bone")) readBone(reader, b, armature);
        for (pugi::xml_node m = a.child("movement"); m; m = m.next_sibling("movement")) {
            readMovement(reader, m, armature);
            reader.setContext("armature \"" + armature.name + "\"");
        }
        read.push_back(std::move(armature));
    }
    for (ArmatureData& armature : read) out.push_back(std::move(armature));
    return true;
}

}  // namespace eng
