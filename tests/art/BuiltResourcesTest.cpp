// Checks the resources the build made against art/manifest.json: every name the game's code
// asks for must be there, in a form the documented readers accept.
#include "ResourceReaders.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "game/progress/JsonText.h"

using namespace arttest;

namespace {

const Json::Value& manifest() {
    static Json::Value root = [] {
        std::ifstream in(std::string(GR_SOURCE_DIR) + "/art/manifest.json", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ParsedJson parsed = parseJson(text);
        if (!parsed) ADD_FAILURE() << "manifest.json: " << parsed.error;
        return parsed.value;
    }();
    return root;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string parentDir(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The RGBA pixels of every frame of an atlas, cut from its page.
std::map<std::string, std::vector<unsigned char>> framePixels(const std::string& atlasName) {
    Atlas atlas = readAtlas(resourcePath(atlasName));
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(resourcePath(atlas.texture).c_str(), &w, &h, &n, 4), stbi_image_free);
    std::map<std::string, std::vector<unsigned char>> out;
    if (!pixels) return out;
    for (const auto& [name, r] : atlas.frames) {
        std::vector<unsigned char>& px = out[name];
        for (int y = r.y; y < r.y + r.h; ++y)
            px.insert(px.end(), pixels.get() + (size_t(y) * size_t(w) + size_t(r.x)) * 4,
                      pixels.get() + (size_t(y) * size_t(w) + size_t(r.x + r.w)) * 4);
    }
    return out;
}

// Alpha mask of one frame of an atlas (true where the piece covers the pixel).
std::vector<bool> frameMask(const std::string& atlasName, const std::string& frame) {
    auto all = framePixels(atlasName);
    std::vector<bool> mask;
    for (size_t i = 3; i < all[frame].size(); i += 4) mask.push_back(all[frame][i] > 128);
    return mask;
}

}  // namespace

TEST(BuiltResources, EveryListedFileExistsInAReadableForm) {
    for (const Json::Value& f : manifest()["files"]) {
        std::string name = f.asString();
        SCOPED_TRACE(name);
        std::string path = resourcePath(name);
        ASSERT_TRUE(fileExists(path)) << "missing";
        std::string bytes = readBytes(path);
        ASSERT_FALSE(bytes.empty());
        if (endsWith(name, ".png")) { EXPECT_TRUE(readPngSize(path).ok) << "not a PNG"; }
        if (endsWith(name, ".jpg")) { EXPECT_EQ(bytes.compare(0, 3, "\xff\xd8\xff"), 0) << "not a JPEG"; }
        if (endsWith(name, ".mp3")) { EXPECT_TRUE(readMp3(path).ok) << "not a clean MP3 stream"; }
        if (endsWith(name, ".fnt")) { EXPECT_TRUE(readFnt(path).ok) << "not a text .fnt"; }
        if (endsWith(name, ".plist")) {
            bool ok = false;
            readPlistValues(path, &ok);
            EXPECT_TRUE(ok) << "not a property list";
        }
    }
}

TEST(BuiltResources, AtlasesHoldEveryFrameInsideTheirTexture) {
    const Json::Value& atlases = manifest()["atlases"];
    for (const std::string& atlasName : atlases.getMemberNames()) {
        SCOPED_TRACE(atlasName);
        Atlas atlas = readAtlas(resourcePath(atlasName));
        ASSERT_TRUE(atlas.ok);
        std::string texture = parentDir(atlasName) + atlas.texture;
        PngSize png = readPngSize(resourcePath(texture));
        ASSERT_TRUE(png.ok) << texture;
        EXPECT_EQ(png.width, atlas.width);
        EXPECT_EQ(png.height, atlas.height);
        // Older phones take no texture larger than 2048 on a side.
        EXPECT_LE(atlas.width, 2048);
        EXPECT_LE(atlas.height, 2048);
        for (const Json::Value& f : atlases[atlasName]) {
            std::string frame = f.asString();
            ASSERT_TRUE(atlas.frames.count(frame)) << "frame " << frame << " missing";
        }
        // Every frame, listed or not, must lie on the page and must not overlap another.
        std::vector<std::pair<std::string, Rect>> all(atlas.frames.begin(), atlas.frames.end());
        for (size_t i = 0; i < all.size(); ++i) {
            const Rect& r = all[i].second;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= atlas.width && r.y + r.h <= atlas.height)
                << all[i].first << " lies off the page";
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Rect& o = all[j].second;
                bool overlap = r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
                EXPECT_FALSE(overlap) << all[i].first << " overlaps " << all[j].first;
            }
        }
    }
}

// A stretched middle strip or a scaled frame samples a little past its edge: what it finds
// there must be the frame's own edge, not the transparent gap to the next frame.
TEST(BuiltResources, AtlasFramesRepeatTheirEdgePixelsIntoTheGapAround) {
    for (const std::string& atlasName : manifest()["atlases"].getMemberNames()) {
        SCOPED_TRACE(atlasName);
        Atlas atlas = readAtlas(resourcePath(atlasName));
        ASSERT_TRUE(atlas.ok);
        int w = 0, h = 0, n = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> page(
            stbi_load(resourcePath(parentDir(atlasName) + atlas.texture).c_str(), &w, &h, &n, 4), stbi_image_free);
        ASSERT_TRUE(page);
        auto pixel = [&](int x, int y) {
            const unsigned char* p = page.get() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            return std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]};
        };
        int wrong = 0;
        for (const auto& [name, r] : atlas.frames) {
            for (int y = r.y - 1; y <= r.y + r.h; ++y)
                for (int x = r.x - 1; x <= r.x + r.w; ++x) {
                    const bool ring = x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h;
                    if (!ring || x < 0 || y < 0 || x >= w || y >= h) continue;
                    const int ex = std::clamp(x, r.x, r.x + r.w - 1), ey = std::clamp(y, r.y, r.y + r.h - 1);
                    if (pixel(x, y) != pixel(ex, ey) && wrong++ < 5)
                        ADD_FAILURE() << name << ": (" << x << "," << y << ") is not a copy of its edge";
                }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BuiltResources, PiecesFillTheirCellAndDifferInShape) {
    const std::vector<std::string> pieces{"red.png", "yellow.png", "green.png", "blue.png", "purple.png"};
    Atlas stars = readAtlas(resourcePath("stars.plist"));
    std::vector<std::vector<bool>> masks;
    for (const auto& p : pieces) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(stars.frames.count(p));
        EXPECT_EQ(stars.frames[p].w, 64);
        EXPECT_EQ(stars.frames[p].h, 64);
        masks.push_back(frameMask("stars.plist", p));
        ASSERT_EQ(masks.back().size(), 64u * 64u);
        // A piece drawn too small leaves the board looking sparse.
        auto covered = std::count(masks.back().begin(), masks.back().end(), true);
        EXPECT_GT(covered, 64 * 64 * 45 / 100) << "covers too little of its cell";
    }
    // Players who cannot tell the colours apart tell the pieces apart by their outline.
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            size_t differ = 0;
            for (size_t k = 0; k < masks[i].size(); ++k) differ += masks[i][k] != masks[j][k];
            EXPECT_GT(differ, 64u * 64u / 12u) << pieces[i] << " and " << pieces[j] << " have nearly the same shape";
        }
}

TEST(BuiltResources, ArmaturesHaveTheBonesAndMovementsTheScreensUse) {
    bool ok = false;
    auto armatures = readArmatures(resourcePath("Scenes.xml"), &ok);
    ASSERT_TRUE(ok);
    const Json::Value& wanted = manifest()["armatures"];
    for (const std::string& name : wanted.getMemberNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(armatures.count(name)) << "armature missing";
        const Armature& arm = armatures[name];
        for (const Json::Value& b : wanted[name]["bones"]) {
            bool found = std::any_of(arm.bones.begin(), arm.bones.end(), [&](const Bone& x) { return x.name == b.asString(); });
            EXPECT_TRUE(found) << "bone " << b.asString();
        }
        for (const Json::Value& m : wanted[name]["movements"]) EXPECT_TRUE(arm.movements.count(m.asString())) << "movement " << m.asString();
    }
}

TEST(BuiltResources, EveryArmatureDisplayIsAFrameOfScenesOrAnArmature) {
    bool ok = false;
    auto armatures = readArmatures(resourcePath("Scenes.xml"), &ok);
    ASSERT_TRUE(ok);
    Atlas scenes = readAtlas(resourcePath("Scenes.plist"));
    ASSERT_TRUE(scenes.ok);
    for (const auto& [name, arm] : armatures)
        for (const Bone& bone : arm.bones) {
            // A bone box is the display's rectangle: a bone without a display has no box to lay a button over.
            EXPECT_FALSE(bone.displays.empty()) << name << "/" << bone.name << " has no display";
            for (const auto& [type, display] : bone.displays) {
                if (type == "armature") { EXPECT_TRUE(armatures.count(display)) << name << "/" << bone.name << ": " << display; }
                else { EXPECT_TRUE(scenes.frames.count(display)) << name << "/" << bone.name << ": " << display; }
            }
        }
}

TEST(BuiltResources, PicturesWithWordsComeInBothLanguages) {
    // Loose pictures: every file below zh/ has its English twin below en/ and the other way round.
    namespace fs = std::filesystem;
    std::set<std::string> zh, en;
    for (const char* lang : {"zh", "en"})
        for (const auto& e : fs::recursive_directory_iterator(resourcePath(lang)))
            if (e.is_regular_file()) (std::string(lang) == "zh" ? zh : en).insert(fs::relative(e.path(), resourcePath(lang)).string());
    EXPECT_EQ(zh, en);
    // A twin that is byte for byte its Chinese picture would show Chinese to English players.
    for (const std::string& name : zh)
        if (en.count(name)) { EXPECT_NE(readBytes(resourcePath("zh/" + name)), readBytes(resourcePath("en/" + name))) << name; }
    // Frames: every "_2" frame the code asks for has its Chinese twin. Skipped: Chinese frames
    // whose own name ends in "_2" (their twin is "_2_2"), and the English title the code pairs
    // with a differently named Chinese frame.
    Atlas scenes = readAtlas(resourcePath("Scenes.plist"));
    std::set<std::string> listed;
    for (const Json::Value& f : manifest()["atlases"]["Scenes.plist"]) listed.insert(f.asString());
    const std::set<std::string> pairedElsewhere{"sprites-text_popupbuy_1_2.png"};
    for (const std::string& name : listed) {
        if (!endsWith(name, "_2.png") || pairedElsewhere.count(name)) continue;
        if (listed.count(name.substr(0, name.size() - 4) + "_2.png")) continue;
        std::string chinese = name.substr(0, name.size() - 6) + ".png";
        EXPECT_TRUE(scenes.frames.count(chinese)) << chinese << " (Chinese twin of " << name << ")";
    }
    auto pixels = framePixels("Scenes.plist");
    for (const auto& [name, px] : pixels) {
        if (!endsWith(name, "_2.png")) continue;
        std::string chinese = name.substr(0, name.size() - 6) + ".png";
        if (pixels.count(chinese)) { EXPECT_NE(px, pixels[chinese]) << name << " shows the same picture as " << chinese; }
    }
}

TEST(BuiltResources, TipsTablesHoldEveryKeyInBothLanguages) {
    for (const Json::Value& lang : manifest()["tips"]["languages"]) {
        SCOPED_TRACE(lang.asString());
        bool ok = false;
        auto table = readStringTable(resourcePath(lang.asString() + "/All_infoTips.plist"), &ok);
        ASSERT_TRUE(ok);
        for (const Json::Value& key : manifest()["tips"]["keys"]) {
            ASSERT_TRUE(table.count(key.asString())) << key.asString();
            EXPECT_FALSE(table[key.asString()].empty()) << key.asString();
            // The screens build lines by joining fragments; a printf placeholder would be shown raw.
            EXPECT_EQ(table[key.asString()].find('%'), std::string::npos) << key.asString();
        }
    }
}

TEST(BuiltResources, FontsHaveEveryGlyphTheirTextsNeed) {
    const Json::Value& fonts = manifest()["fonts"];
    for (const std::string& name : fonts.getMemberNames()) {
        SCOPED_TRACE(name);
        Font font = readFnt(resourcePath(name));
        ASSERT_TRUE(font.ok);
        std::string page = parentDir(name) + font.page;
        PngSize png = readPngSize(resourcePath(page));
        ASSERT_TRUE(png.ok) << page;
        EXPECT_EQ(png.width, font.scaleW);
        EXPECT_EQ(png.height, font.scaleH);
        std::vector<char32_t> needed = utf8CodePoints(fonts[name].asString());
        // A language font must also set every character of its tips table.
        if (name.size() > 3 && name[2] == '/') {
            bool ok = false;
            auto tips = readStringTable(resourcePath(name.substr(0, 3) + "All_infoTips.plist"), &ok);
            ASSERT_TRUE(ok);
            for (const auto& [key, text] : tips)
                for (char32_t c : utf8CodePoints(text)) needed.push_back(c);
        }
        for (char32_t c : needed) EXPECT_TRUE(font.chars.count(c)) << "no glyph for U+" << std::hex << unsigned(c);
        for (const auto& [id, r] : font.chars)
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= font.scaleW && r.y + r.h <= font.scaleH) << "glyph " << unsigned(id) << " off the page";
    }
}

TEST(BuiltResources, ParticleSystemsNameTheirTextureAndEnd) {
    for (const Json::Value& p : manifest()["particles"]) {
        std::string name = p.asString();
        SCOPED_TRACE(name);
        bool ok = false;
        auto values = readPlistValues(resourcePath(name), &ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(values.count("textureFileName"));
        EXPECT_TRUE(readPngSize(resourcePath(parentDir(name) + values["textureFileName"])).ok) << values["textureFileName"];
        // The screens let these bursts remove themselves: that needs a finite emission.
        ASSERT_TRUE(values.count("duration"));
        EXPECT_GT(std::stod(values["duration"]), 0.0);
        ASSERT_TRUE(values.count("maxParticles"));
        EXPECT_GT(std::stoi(values["maxParticles"]), 0);
    }
}

TEST(BuiltResources, SoundsAreShortEffectsAndALongTune) {
    for (const Json::Value& s : manifest()["sounds"]) {
        std::string name = s.asString();
        SCOPED_TRACE(name);
        Mp3Info mp3 = readMp3(resourcePath(name));
        ASSERT_TRUE(mp3.ok);
        if (name == "music/music.mp3") { EXPECT_GE(mp3.seconds, 30.0) << "the background tune loops too often"; }
        else { EXPECT_LT(mp3.seconds, 3.0) << "an effect that long would pile up during fast play"; }
        EXPECT_GT(mp3.seconds, 0.1);
    }
}
