#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureXmlParser.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "LogCapture.h"

namespace {

class ArmatureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/armature-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        eng::FileUtils::instance().setResourceRoot(root);
        eng::ArmatureDataManager::instance().removeAll();
        eng::SpriteFrameCache::instance().removeAll();
        eng::SpriteFrameCache::instance().setAtlasLoader([this](const std::string& name, eng::SpriteFrameCache&) {
            atlasesLoaded.push_back(name);
            return true;
        });
    }
    void TearDown() override {
        // The loader captured this fixture, so it must be detached before the fixture is
        // destroyed.
        eng::SpriteFrameCache::instance().setAtlasLoader(nullptr);
        eng::SpriteFrameCache::instance().removeAll();
        eng::ArmatureDataManager::instance().removeAll();
        std::filesystem::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // next read.
        std::ofstream(root + "/" + name) << text;
    }

    std::string root;
    std::vector<std::string> atlasesLoaded;
};

const char* kSmallFile =
    R"(<armatures><armature name="item_bomb"><bone name="btn_bomb"><display name="b.png"/></bone>)"
    R"(<movement name="appear1" duration="10"><track bone="btn_bomb"><key frame="0"/></track></movement>)"
    R"(</armature></armatures>)";

}  // namespace

TEST_F(ArmatureFiles, LoadsTheAtlasAndTheArmatures) {
    write("Scenes.plist", "<plist/>");
    write("Scenes.xml", kSmallFile);
    LogCapture log;
    // Scenes.png is never written: the loader gets the plist name and the image is not opened
    // here.
    EXPECT_TRUE(eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml"));
    EXPECT_EQ(atlasesLoaded, std::vector<std::string>{"Scenes.plist"});
    auto data = eng::ArmatureDataManager::instance().getArmatureData("item_bomb");
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->movement("appear1"), nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(ArmatureFiles, MissingOrBrokenFilesAreReportedNotFatal) {
    LogCapture log;
    EXPECT_FALSE(eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml"));
    EXPECT_TRUE(log.contains("armature atlas Scenes.plist (Scenes.png) not found")) << log.all();
    // Both complaints appear, so a missing atlas does not keep the armature file from being tried.
    EXPECT_TRUE(log.contains("armature file Scenes.xml not found")) << log.all();
    EXPECT_TRUE(atlasesLoaded.empty());

    // The first 60 characters end right after the opening bone tag, which leaves three elements
    // unclosed.
    write("Scenes.xml", std::string(kSmallFile).substr(0, 60));
    EXPECT_FALSE(eng::ArmatureDataManager::instance().addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml"));
    EXPECT_TRUE(log.contains("armature file Scenes.xml: not readable XML")) << log.all();
    EXPECT_TRUE(eng::ArmatureDataManager::instance().armatureNames().empty());
}

TEST_F(ArmatureFiles, AReloadReplacesByNameButLiveDataSurvives) {
    auto& manager = eng::ArmatureDataManager::instance();
    ASSERT_TRUE(manager.addArmatureXml(kSmallFile, "one.xml"));
    auto first = manager.getArmatureData("item_bomb");
    ASSERT_TRUE(manager.addArmatureXml(R"(<armatures><armature name="item_bomb"/></armatures>)", "two.xml"));
    // The second file describes the same name without bones, so an empty list proves replacement
    // and not merging.
    EXPECT_TRUE(manager.getArmatureData("item_bomb")->bones.empty());
    // An armature built from the first file still holds its description.
    EXPECT_EQ(first->bones.size(), 1u);
}

TEST(ArmatureGuide, TheExampleFileInTheGuideReadsWithoutComplaint) {
    // The guide is what artists copy from; an example the reader grumbles about would spread.
    auto guide = eng::FileUtils::readFile(std::string(GR_SOURCE_DIR) + "/docs/armature.md");
    ASSERT_TRUE(guide.has_value());
    std::size_t start = guide->find("```xml\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the seven characters of the opening fence, including its line break.
    start += 7;
    std::size_t end = guide->find("```", start);
    ASSERT_NE(end, std::string::npos);
    LogCapture log;
    std::vector<eng::ArmatureData> out;
    ASSERT_TRUE(eng::parseArmatureXml(guide->substr(start, end - start), "docs/armature.md", out));
    EXPECT_TRUE(log.lines.empty()) << log.all();
    ASSERT_EQ(out.size(), 1u);
    // These counts are tied to the guide: adding a movement to its example means changing the
    // number here.
    EXPECT_EQ(out[0].movements.size(), 3u);
}
