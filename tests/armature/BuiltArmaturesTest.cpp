// The armature file the art build writes must read cleanly and every armature in it must
// build with the frames of its atlas: a name the engine cannot resolve would be a button
// face or a bone box silently missing on screen.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/io/FileUtils.h"
#include "ArmatureFixture.h"

namespace {

const std::string kResources = std::string(GR_BINARY_DIR) + "/resources";

// The frame names of an atlas plist (keys of its "frames" dict), read without the engine's
// atlas loader so this test only depends on the armature side.
std::vector<std::string> atlasFrameNames(const std::string& path) {
    std::vector<std::string> names;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return names;
    pugi::xml_node top = doc.child("plist").child("dict");
    for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
        if (std::string(key.text().get()) != "frames") continue;
        pugi::xml_node frames = key.next_sibling("dict");
        for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) names.push_back(k.text().get());
    }
    return names;
}

}  // namespace

TEST_F(ArmatureTest, BuiltArmatureFileReadsCleanlyAndEveryArmatureBuilds) {
    auto xml = eng::FileUtils::readFile(kResources + "/Scenes.xml");
    if (!xml) GTEST_SKIP() << "no built resources in " << kResources;

    eng::Texture* texture = eng::TextureCache::instance().addTexture("built_atlas.png", 64, 64);
    std::vector<std::string> frames = atlasFrameNames(kResources + "/Scenes.plist");
    ASSERT_FALSE(frames.empty()) << "Scenes.plist has no frames";
    for (const std::string& name : frames) addFrame(texture, name, {0, 0, 8, 8});

    auto& manager = eng::ArmatureDataManager::instance();
    manager.removeAll();
    LogCapture log;
    ASSERT_TRUE(manager.addArmatureXml(*xml, "Scenes.xml"));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    std::vector<std::string> names = manager.armatureNames();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        eng::Armature* armature = eng::Armature::create(name);
        ASSERT_NE(armature, nullptr);
        // Every movement must be playable to its end without complaint.
        for (const std::string& movement : armature->getAnimation()->getMovementNames()) {
            armature->getAnimation()->play(movement, 0);
            const eng::ArmatureData* data = armature->getArmatureData();
            const float step = 1.f / data->frameRate;  // one file frame per update
            const int frames = data->movement(movement)->duration + 1;
            for (int i = 0; i < frames && !armature->getAnimation()->isComplete(); ++i) armature->update(step);
            EXPECT_TRUE(armature->getAnimation()->isComplete()) << movement;
        }
    }
    EXPECT_TRUE(log.lines.empty()) << log.all();
}
