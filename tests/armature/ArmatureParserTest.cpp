/*
 * Feeds XML text to parseArmatureXml and checks the returned flag, the filled ArmatureData vector
 * and the captured log lines. Damage is expected to have one of two outcomes. A document that is
 * not well-formed or has the wrong root returns false, leaves the vector empty and logs one line.
 * A bad element or value inside a sound document still returns true, is logged, and costs only
 * that piece. Tests that expect success go through parse, while the broken and truncated inputs
 * call the parser directly.
 */
#include <gtest/gtest.h>

#include "engine/armature/ArmatureXmlParser.h"
#include "LogCapture.h"

using eng::ArmatureData;
using eng::DisplayData;
using eng::parseArmatureXml;

namespace {

// Several tests rely on the irregularities here: the keys of "start" stand in the order 18, 0, 24,
// "idle" has no duration, btn_resume leaves out scaleY, and bomb.png has no type. The raw string
// begins right after the parenthesis because an XML declaration must be the very first thing in a
// document; a line break before it would make the file malformed.
const char* kGoodFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<armatures version="1" frameRate="30">
  <armature name="popup_pause">
    <bone name="bg" parent="" z="0" x="0" y="0" scaleX="1" scaleY="1" rotation="0" opacity="255">
      <display type="frame" name="pause_bg.png"/>
      <display type="frame" name="pause_bg_2.png"/>
    </bone>
    <bone name="btn_resume" parent="bg" z="1" x="10" y="80" scaleX="2" rotation="45" opacity="128">
      <display type="frame" name="btn_resume.png"/>
      <display type="armature" name="item_bomb"/>
    </bone>
    <bone name="hidden" parent="bg" display="-1"/>
    <movement name="start" duration="24" loop="false">
      <track bone="bg">
        <key frame="18" y="20" opacity="255"/>
        <key frame="0" y="-600" opacity="0" display="1" ease="sineOut"/>
        <key frame="24" y="0"/>
      </track>
      <track bone="btn_resume">
        <key frame="12" x="5"/>
      </track>
    </movement>
    <movement name="idle" loop="true">
      <track bone="bg"><key frame="0"/><key frame="40" rotation="360"/></track>
    </movement>
  </armature>
  <armature name="item_bomb">
    <bone name="btn_bomb"><display name="bomb.png"/></bone>
  </armature>
</armatures>
)";

// Success is expected by default even for damaged snippets, since skipped parts do not fail the
// load. The check on the flag is non-fatal, so a failed parse still returns its vector and callers
// must assert the size before indexing. The caller owns the log so that it can inspect the lines
// afterwards.
std::vector<ArmatureData> parse(const std::string& text, LogCapture& log, bool expectOk = true) {
    std::vector<ArmatureData> out;
    EXPECT_EQ(parseArmatureXml(text, "fixture.xml", out), expectOk) << log.all();
    return out;
}

// The armature must stay named "a", because the damaged-parts test looks for that name in the log.
std::string oneArmature(const std::string& body) {
    return "<armatures><armature name=\"a\">" + body + "</armature></armatures>";
}

}  // namespace

TEST(ArmatureParser, ReadsBonesDisplaysAndRestValues) {
    LogCapture log;
    auto armatures = parse(kGoodFile, log);
    ASSERT_EQ(armatures.size(), 2u);
    EXPECT_TRUE(log.lines.empty()) << log.all();

    const ArmatureData& pause = armatures[0];
    EXPECT_EQ(pause.name, "popup_pause");
    EXPECT_FLOAT_EQ(pause.frameRate, 30.f);
    ASSERT_EQ(pause.bones.size(), 3u);

    const auto& bg = pause.bones[0];
    EXPECT_EQ(bg.parentIndex, -1);
    ASSERT_EQ(bg.displays.size(), 2u);
    EXPECT_EQ(bg.displays[1].type, DisplayData::Type::Frame);
    EXPECT_EQ(bg.displays[1].name, "pause_bg_2.png");

    const auto& resume = pause.bones[1];
    // Parents are stored as positions in the bones vector, and bg is bone 0. A root holds -1.
    EXPECT_EQ(resume.parentIndex, 0);
    EXPECT_EQ(resume.z, 1);
    EXPECT_FLOAT_EQ(resume.rest.x, 10.f);
    EXPECT_FLOAT_EQ(resume.rest.y, 80.f);
    EXPECT_FLOAT_EQ(resume.rest.scaleX, 2.f);
    EXPECT_FLOAT_EQ(resume.rest.scaleY, 1.f);  // left out: default
    EXPECT_FLOAT_EQ(resume.rest.rotation, 45.f);
    EXPECT_FLOAT_EQ(resume.rest.opacity, 128.f);
    EXPECT_EQ(resume.displays[1].type, DisplayData::Type::Armature);
    EXPECT_EQ(resume.displays[1].name, "item_bomb");

    // An explicit -1 is a valid display index, even for a bone with no displays, and is kept
    // without a log line.
    EXPECT_EQ(pause.bones[2].displayIndex, -1);
    EXPECT_TRUE(pause.bones[2].displays.empty());

    // A display without a type attribute is a frame.
    EXPECT_EQ(armatures[1].bones[0].displays[0].type, DisplayData::Type::Frame);
}

TEST(ArmatureParser, KeysAreSortedAndLeftOutValuesCarryFromThePreviousKey) {
    LogCapture log;
    auto armatures = parse(kGoodFile, log);
    ASSERT_FALSE(armatures.empty());
    const eng::MovementData* start = armatures[0].movement("start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->duration, 24);
    EXPECT_FALSE(start->loop);
    ASSERT_EQ(start->tracks.size(), 2u);

    const auto& keys = start->tracks[0].keys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].frame, 0);
    EXPECT_EQ(keys[1].frame, 18);
    EXPECT_EQ(keys[2].frame, 24);
    EXPECT_EQ(keys[0].ease, eng::TweenEasing::SineOut);
    // Easing is not carried over like pose values: key 0 has sineOut, yet key 18, which names no
    // ease, is linear.
    EXPECT_EQ(keys[1].ease, eng::TweenEasing::Linear);
    EXPECT_TRUE(keys[0].hasDisplay);
    EXPECT_EQ(keys[0].display, 1);
    // Nor does a display switch carry over. The flag tells a key that sets a display from one that
    // leaves the current display alone.
    EXPECT_FALSE(keys[1].hasDisplay);
    EXPECT_FLOAT_EQ(keys[2].pose.opacity, 255.f);  // from key 18
    EXPECT_FLOAT_EQ(keys[2].pose.y, 0.f);

    // The first key of a track starts from the bone's rest values.
    const auto& resumeKey = start->tracks[1].keys[0];
    // Only x is in the key; y 80 and rotation 45 come from btn_resume's rest pose, not from zero
    // defaults.
    EXPECT_FLOAT_EQ(resumeKey.pose.x, 5.f);
    EXPECT_FLOAT_EQ(resumeKey.pose.y, 80.f);
    EXPECT_FLOAT_EQ(resumeKey.pose.rotation, 45.f);

    // No duration: the last key decides it.
    const eng::MovementData* idle = armatures[0].movement("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->loop);
    EXPECT_EQ(idle->duration, 40);
}

TEST(ArmatureParser, UnreadableFilesLoadNothingAndSaySo) {
    std::string good = kGoodFile;
    // The cut at a tag end adds 11, the length of the closing armature tag, so the first armature
    // is complete but the root is still open. The binary case passes its length explicitly because
    // its first byte is zero, and a plain C string would end there and repeat the empty case.
    struct Case {
        const char* label;
        std::string text;
        const char* logFragment;
    } cases[] = {
        {"empty", "", "not readable XML"},
        {"truncated", good.substr(0, good.size() / 2), "not readable XML"},
        {"truncated at a tag end", good.substr(0, good.find("</armature>") + 11), "not readable XML"},
        {"malformed", "<armatures><armature name=\"a\"><bone name=\"x\"></armature></armatures>", "not readable XML"},
        {"binary", std::string("\x00\x01\xff\xfe garbage", 13), "not readable XML"},
        {"wrong root", "<plist><dict/></plist>", "no <armatures> root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        std::vector<ArmatureData> out;
        EXPECT_FALSE(parseArmatureXml(c.text, "broken.xml", out));
        EXPECT_TRUE(out.empty());
        // Fatal on purpose: the next checks read lines[0], which must exist.
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("broken.xml"), std::string::npos);
        EXPECT_NE(log.lines[0].find(c.logFragment), std::string::npos) << log.lines[0];
    }
}

TEST(ArmatureParser, DamagedPartsAreSkippedWithALineAndTheRestLoads) {
    // Each check is a plain function pointer, so the lambdas cannot capture anything and see only
    // the armature passed in. A failed ASSERT inside one leaves just that lambda, and the loop
    // goes on to the next case.
    struct Case {
        const char* label;
        std::string body;
        const char* logFragment;
        void (*check)(const ArmatureData&);
    } cases[] = {
        {"track for an unknown bone",
         R"(<bone name="b"/><movement name="m" duration="10">
              <track bone="ghost"><key frame="0" x="1"/></track>
              <track bone="b"><key frame="0" x="2"/></track></movement>)",
         "track for unknown bone \"ghost\"",
         [](const ArmatureData& a) {
             ASSERT_EQ(a.movements.size(), 1u);
             ASSERT_EQ(a.movements[0].tracks.size(), 1u);
             EXPECT_EQ(a.movements[0].tracks[0].bone, "b");
         }},
        {"bad number keeps the default",
         R"(<bone name="b" x="12px" y="3"/>)", "bad number x=\"12px\"",
         [](const ArmatureData& a) {
             // The whole value is rejected, not read as 12 up to the unit, and the neighbouring y
             // is still applied.
             EXPECT_FLOAT_EQ(a.bones[0].rest.x, 0.f);
             EXPECT_FLOAT_EQ(a.bones[0].rest.y, 3.f);
         }},
        {"unknown parent becomes a root",
         R"(<bone name="child" parent="later"/><bone name="later"/>)", "unknown parent \"later\"",
         [](const ArmatureData& a) {
             ASSERT_EQ(a.bones.size(), 2u);
             // A parent must be declared before its child. "later" does exist, but only after
             // "child", so it counts as unknown at that point.
             EXPECT_EQ(a.bones[0].parentIndex, -1);
         }},
        {"duplicate bone",
         R"(<bone name="b" x="1"/><bone name="b" x="2"/>)", "duplicate bone \"b\"",
         [](const ArmatureData& a) {
             ASSERT_EQ(a.bones.size(), 1u);
             // The first declaration wins: x stays 1 and the second bone is dropped.
             EXPECT_FLOAT_EQ(a.bones[0].rest.x, 1.f);
         }},
        {"unknown display type keeps its slot",
         R"(<bone name="b"><display type="mesh" name="m"/><display name="f.png"/></bone>)",
         "unknown display type \"mesh\"",
         [](const ArmatureData& a) {
             // The unusable display leaves an Empty entry, so f.png stays at index 1. Dropping the
             // entry would shift the later displays and make display indices in bones and keys
             // point at the wrong one.
             ASSERT_EQ(a.bones[0].displays.size(), 2u);
             EXPECT_EQ(a.bones[0].displays[0].type, DisplayData::Type::Empty);
             EXPECT_EQ(a.bones[0].displays[1].name, "f.png");
         }},
        {"unknown ease falls back to linear",
         R"(<bone name="b"/><movement name="m"><track bone="b"><key frame="0" ease="bounce"/><key frame="5"/></track></movement>)",
         "unknown ease \"bounce\"",
         [](const ArmatureData& a) { EXPECT_EQ(a.movements[0].tracks[0].keys[0].ease, eng::TweenEasing::Linear); }},
        {"key without a frame",
         R"(<bone name="b"/><movement name="m" duration="8"><track bone="b"><key x="1"/><key frame="4" x="2"/></track></movement>)",
         "key without a frame",
         [](const ArmatureData& a) { EXPECT_EQ(a.movements[0].tracks[0].keys.size(), 1u); }},
        {"fractional frame",
         R"(<bone name="b"/><movement name="m"><track bone="b"><key frame="1.5"/></track></movement>)",
         "not a whole number",
         [](const ArmatureData& a) { EXPECT_TRUE(a.movements[0].tracks.empty()); }},
        {"bad loop flag",
         R"(<bone name="b"/><movement name="m" loop="yes"><track bone="b"><key frame="0"/></track></movement>)",
         "bad flag loop=\"yes\"",
         [](const ArmatureData& a) { EXPECT_FALSE(a.movements[0].loop); }},
        {"bone display index out of range",
         R"(<bone name="b" display="3"><display name="f.png"/></bone>)", "display index out of range",
         [](const ArmatureData& a) { EXPECT_EQ(a.bones[0].displayIndex, 0); }},
    };
    // Damage stays local in the later cases too. A track whose only key is rejected disappears
    // while its movement remains, and a display index of 3 on a bone with one display falls back
    // to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        auto armatures = parse(oneArmature(c.body), log);
        ASSERT_EQ(armatures.size(), 1u);
        EXPECT_TRUE(log.contains(c.logFragment)) << log.all();
        EXPECT_TRUE(log.contains("armature \"a\"")) << "log lines name the armature: " << log.all();
        c.check(armatures[0]);
    }
}

// Out-of-range opacity still loads: 300 becomes 255 and -4 becomes 0.
TEST(ArmatureParser, OpacityIsClampedToTheByteRange) {
    LogCapture log;
    auto armatures = parse(oneArmature(R"(<bone name="a" opacity="300"/><bone name="b" opacity="-4"/>)"), log);
    ASSERT_EQ(armatures.size(), 1u);
    EXPECT_FLOAT_EQ(armatures[0].bones[0].rest.opacity, 255.f);
    EXPECT_FLOAT_EQ(armatures[0].bones[1].rest.opacity, 0.f);
}

TEST(ArmatureParser, EveryTruncationOfAGoodFileFailsCleanlyOrLoadsWhatIsThere) {
    // A download or copy cut short can stop anywhere; none of those places may crash the
    // reader or leave half-built armatures behind.
    const std::string good = kGoodFile;
    // Offset just past the closing root tag. A prefix of at least this length holds the complete
    // document, and a shorter one leaves the root open.
    const std::size_t closed = good.rfind("</armatures>") + std::string("</armatures>").size();
    // Cuts run 0, 7, 14 and so on, starting with the empty string and landing inside tags,
    // attributes and text alike.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        SCOPED_TRACE(cut);
        LogCapture log;
        std::vector<ArmatureData> out;
        bool ok = parseArmatureXml(good.substr(0, cut), "cut.xml", out);
        // Until the root element is closed the document is not well-formed.
        EXPECT_EQ(ok, cut >= closed);
        if (!ok) {
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(log.lines.size(), 1u) << log.all();
        }
        // Runs only for accepted text, since a failed parse has to leave the vector empty. Each
        // remaining track needs at least one key and a bone index inside its own armature.
        for (const ArmatureData& a : out) {
            for (const auto& m : a.movements)
                for (const auto& t : m.tracks) {
                    EXPECT_FALSE(t.keys.empty());
                    EXPECT_GE(t.boneIndex, 0);
                    EXPECT_LT(t.boneIndex, static_cast<int>(a.bones.size()));
                }
            // Each parent precedes its child, so one forward pass over the bones can resolve them,
            // and cycles are impossible. Bone 0 can only be a root, as -1 is the only parent value
            // below 0. The cast keeps the comparison signed; unsigned, -1 would become a huge
            // number and fail.
            for (std::size_t i = 0; i < a.bones.size(); ++i) EXPECT_LT(a.bones[i].parentIndex, static_cast<int>(i));
        }
    }
}
