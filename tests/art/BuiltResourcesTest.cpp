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

// Parsed once per process and then shared. A parse error is reported in whichever test asks first,
// and later callers get the same stored value without a second report.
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

// The length check comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the trailing slash so the result can be put straight in front of a sibling's name:
// "zh/a.fnt" gives "zh/", and a name without a slash gives an empty string.
std::string parentDir(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

using Pixels = std::unique_ptr<unsigned char, void (*)(void*)>;

// One decoded page of an atlas, straight RGBA.
struct Page {
    // Memory from stbi_load must go back through stbi_image_free, so the deleter is set even while
    // the pointer is null. This also makes a page movable but not copyable.
    Pixels pixels{nullptr, stbi_image_free};
    int w = 0, h = 0;
    // Four bytes per pixel, row after row: on a page 2048 wide, (3, 2) is byte (2 * 2048 + 3) * 4
    // = 16396. Coordinates are not checked, so callers must keep them on the page.
    const unsigned char* at(int x, int y) const { return pixels.get() + (size_t(y) * size_t(w) + size_t(x)) * 4; }
};

// Every page of an atlas by its picture's name.
std::map<std::string, Page> readPages(const std::string& atlasName, const Atlas& atlas) {
    std::map<std::string, Page> pages;
    for (const std::string& name : atlas.pages()) {
        Page& page = pages[name];
        int n = 0;
        // Page names are relative to the atlas's folder. The final 4 forces RGBA whatever the PNG
        // stores, which the four-byte step in Page::at depends on.
        page.pixels.reset(stbi_load(resourcePath(parentDir(atlasName) + name).c_str(), &page.w, &page.h, &n, 4));
        // An unreadable page stays in the map with null pixels, so users of the map must test
        // pixels before calling at.
        if (!page.pixels) ADD_FAILURE() << atlasName << ": page " << name << " unreadable";
    }
    return pages;
}

// The RGBA pixels of every frame of an atlas, cut from its page.
std::map<std::string, std::vector<unsigned char>> framePixels(const std::string& atlasName) {
    Atlas atlas = readAtlas(resourcePath(atlasName));
    std::map<std::string, Page> pages = readPages(atlasName, atlas);
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& [name, r] : atlas.frames) {
        const Page& page = pages[atlas.pageOf[name]];
        // The failed page was already reported by readPages. Its frames are left out of the
        // result, so callers see fewer names rather than empty pictures.
        if (!page.pixels) continue;
        std::vector<unsigned char>& px = out[name];
        // Copies one row as the half-open range from the left edge to one past the right edge,
        // which is r.w * 4 bytes. The rectangle must lie on its page.
        for (int y = r.y; y < r.y + r.h; ++y) px.insert(px.end(), page.at(r.x, y), page.at(r.x + r.w, y));
    }
    return out;
}

// Alpha mask of one frame of an atlas (true where the piece covers the pixel).
std::vector<bool> frameMask(const std::string& atlasName, const std::string& frame) {
    // Decodes the whole atlas on each call. An unknown frame name gives an empty mask, because the
    // map lookup creates an empty entry.
    auto all = framePixels(atlasName);
    std::vector<bool> mask;
    // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4. An alpha of
    // exactly 128 counts as not covered.
    for (size_t i = 3; i < all[frame].size(); i += 4) mask.push_back(all[frame][i] > 128);
    return mask;
}

}  // namespace

TEST(BuiltResources, EveryListedFileExistsInAReadableForm) {
    // The suffix picks the format check, and a name with another suffix only has to exist and hold
    // some bytes. A missing or empty file ends the test at once, while a wrong format is noted and
    // the loop goes on.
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

TEST(BuiltResources, AtlasesHoldEveryFrameInsideItsPage) {
    const Json::Value& atlases = manifest()["atlases"];
    for (const std::string& atlasName : atlases.getMemberNames()) {
        SCOPED_TRACE(atlasName);
        Atlas atlas = readAtlas(resourcePath(atlasName));
        ASSERT_TRUE(atlas.ok);
        std::map<std::string, PngSize> pages;
        for (const std::string& page : atlas.pages()) {
            pages[page] = readPngSize(resourcePath(parentDir(atlasName) + page));
            ASSERT_TRUE(pages[page].ok) << page;
            // Older phones take no texture larger than 2048 on a side.
            EXPECT_LE(pages[page].width, 2048) << page;
            EXPECT_LE(pages[page].height, 2048) << page;
        }
        // The size in the atlas metadata belongs to the main texture alone. Further pages have no
        // size of their own in the plist, so their frames are measured against the PNG header.
        EXPECT_EQ(pages[atlas.texture].width, atlas.width);
        EXPECT_EQ(pages[atlas.texture].height, atlas.height);
        for (const Json::Value& f : atlases[atlasName]) {
            std::string frame = f.asString();
            ASSERT_TRUE(atlas.frames.count(frame)) << "frame " << frame << " missing";
        }
        // Every frame, listed or not, must lie on its page and must not overlap another there.
        std::vector<std::pair<std::string, Rect>> all(atlas.frames.begin(), atlas.frames.end());
        // Compares each pair once by starting j after i. The bounds are half-open, so a frame may
        // end exactly on the page's right or bottom edge.
        for (size_t i = 0; i < all.size(); ++i) {
            const Rect& r = all[i].second;
            const std::string& page = atlas.pageOf[all[i].first];
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= pages[page].width &&
                        r.y + r.h <= pages[page].height)
                << all[i].first << " lies off its page " << page;
            for (size_t j = i + 1; j < all.size(); ++j) {
                // Equal coordinates on different pages are no conflict.
                if (atlas.pageOf[all[j].first] != page) continue;
                const Rect& o = all[j].second;
                // Strict comparisons let frames touch: one covering x 0 to 8 and one starting at x
                // 8 do not overlap, since 8 < 8 is false.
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
        std::map<std::string, Page> pages = readPages(atlasName, atlas);
        int wrong = 0;
        for (const auto& [name, r] : atlas.frames) {
            const Page& page = pages[atlas.pageOf[name]];
            ASSERT_TRUE(page.pixels);
            auto pixel = [&](int x, int y) {
                const unsigned char* p = page.at(x, y);
                return std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]};
            };
            // Walks the frame grown by one pixel on all sides. For an 8 by 8 frame at (10, 10)
            // both coordinates run from 9 to 18, and only the 36 pixels outside the frame are
            // compared.
            for (int y = r.y - 1; y <= r.y + r.h; ++y)
                for (int x = r.x - 1; x <= r.x + r.w; ++x) {
                    const bool ring = x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h;
                    // A frame on the page border has no gap on that side, so positions off the
                    // page are skipped before at could read outside the picture.
                    if (!ring || x < 0 || y < 0 || x >= page.w || y >= page.h) continue;
                    // Clamping finds the nearest pixel inside the frame. For the frame at (10,
                    // 10), the outer corner (9, 9) is compared with (10, 10), so corners must be
                    // filled as well as sides.
                    const int ex = std::clamp(x, r.x, r.x + r.w - 1), ey = std::clamp(y, r.y, r.y + r.h - 1);
                    // The counter grows only on a mismatch. The first five per atlas are printed
                    // in detail, and the rest show up only in the total checked after the loop.
                    if (pixel(x, y) != pixel(ex, ey) && wrong++ < 5)
                        ADD_FAILURE() << name << ": (" << x << "," << y << ") is not a copy of its edge";
                }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// art/pages.json decides what the game decodes at launch (the first page: what the menu
// draws) and what a player of one language loads: the built atlas must follow it.
TEST(BuiltResources, ScenesFramesLieOnThePagesTheLayoutGivesThem) {
    const Json::Value pages = [] {
        std::ifstream in(std::string(GR_SOURCE_DIR) + "/art/pages.json", std::ios::binary);
        ParsedJson parsed = parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
        // An ASSERT cannot be used in a lambda that returns a value, so a parse error is only
        // recorded here. The array checks after both lambdas stop the test if there is no usable
        // layout.
        EXPECT_TRUE(bool(parsed)) << parsed.error;
        return parsed.value["Scenes"];
    }();
    const Json::Value recipes = [] {
        std::ifstream in(std::string(GR_SOURCE_DIR) + "/art/pictures.json", std::ios::binary);
        ParsedJson parsed = parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
        EXPECT_TRUE(bool(parsed)) << parsed.error;
        return parsed.value["groups"]["Scenes"];
    }();
    ASSERT_TRUE(pages.isArray() && pages.size() > 1);
    ASSERT_TRUE(recipes.isArray());
    Atlas scenes = readAtlas(resourcePath("Scenes.plist"));
    ASSERT_TRUE(scenes.ok);
    EXPECT_EQ(scenes.texture, "Scenes.png") << "the game registers the armatures with this picture";

    // Each frame a recipe makes, with the language of its words ("" for none).
    std::map<std::string, std::string> made;
    // One recipe can make up to two frames. A recipe without text makes one frame with no
    // language. With text, it makes one frame for each of zh and en that is present.
    for (const Json::Value& entry : recipes) {
        const std::string name = entry["name"].asString();
        if (!entry.isMember("text")) {
            made[name] = "";
            continue;
        }
        if (entry["text"].isMember("zh")) made[entry.get("zh_name", name).asString()] = "zh";
        // Without an en_name, the English frame takes the recipe's name with "_2" before the
        // suffix: "a.png" becomes "a_2.png".
        if (entry["text"].isMember("en"))
            made[entry.get("en_name", name.substr(0, name.size() - 4) + "_2.png").asString()] = "en";
    }
    // Emplace leaves an existing entry alone, so the order of pages in the layout is their
    // priority. A "rest" page takes whatever earlier pages left, and would take everything if it
    // stood first.
    std::map<std::string, std::string> expectedPage;  // the first page that claims the frame
    std::set<std::string> pictures;
    for (const Json::Value& page : pages) {
        const std::string picture = page["picture"].asString();
        pictures.insert(picture);
        for (const Json::Value& f : page["frames"]) expectedPage.emplace(f.asString(), picture);
        // The test for an empty language matters: a page without "words" also yields an empty
        // string, and would otherwise claim all frames that have no language.
        for (const auto& [frame, language] : made)
            if (page.get("rest", false).asBool() || (!language.empty() && language == page.get("words", "").asString()))
                expectedPage.emplace(frame, picture);
    }
    EXPECT_EQ(pages[0u]["picture"].asString(), scenes.texture);
    EXPECT_GT(pages[0u]["frames"].size(), 0u);
    for (const auto& [frame, language] : made) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(scenes.frames.count(frame)) << "made but on no page";
        // A frame that no page claims has an empty expected page here, so it fails instead of
        // passing unnoticed.
        EXPECT_EQ(scenes.pageOf[frame], expectedPage[frame]);
    }
    // All made frames were found in the atlas above, so equal counts mean the two sets of names
    // are the same.
    EXPECT_EQ(scenes.frames.size(), made.size()) << "frames no recipe makes";
    // Compares whole sets, so a page in the layout that received no frame fails too, unless it is
    // the main texture, which the atlas always lists.
    EXPECT_EQ(scenes.pages(), pictures);
}

// A frame marked blank is never drawn: marking one with a visible pixel would hide it.
TEST(BuiltResources, ExactlyTheFullyTransparentFramesAreMarkedBlank) {
    for (const std::string& atlasName : manifest()["atlases"].getMemberNames()) {
        SCOPED_TRACE(atlasName);
        Atlas atlas = readAtlas(resourcePath(atlasName));
        ASSERT_TRUE(atlas.ok);
        for (const auto& [name, px] : framePixels(atlasName)) {
            bool transparent = true;
            // Stops at the first pixel with any alpha. Even an alpha of 1 counts as visible here,
            // unlike in frameMask with its threshold of 128.
            for (size_t i = 3; i < px.size() && transparent; i += 4) transparent = px[i] == 0;
            // Works both ways: a visible frame marked blank fails, and so does a transparent frame
            // left unmarked.
            EXPECT_EQ(atlas.blank.count(name) > 0, transparent) << name;
        }
    }
    // The loop would also pass for an atlas with no transparent frames and no marks, so one frame
    // that must be blank is named.
    EXPECT_TRUE(readAtlas(resourcePath("Scenes.plist")).blank.count("sprites-hitbox.png"));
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
        // The later comparison indexes all masks by the length of the first, so they must have the
        // same length before it runs.
        ASSERT_EQ(masks.back().size(), 64u * 64u);
        // A piece drawn too small leaves the board looking sparse.
        auto covered = std::count(masks.back().begin(), masks.back().end(), true);
        // Integer arithmetic makes the limit 1843 of 4096 pixels, so a piece needs at least 1844
        // covered ones.
        EXPECT_GT(covered, 64 * 64 * 45 / 100) << "covers too little of its cell";
    }
    // Players who cannot tell the colours apart tell the pieces apart by their outline.
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            // Counts pixels covered in one mask but not the other. 4096 / 12 is 341, so two
            // outlines must differ in at least 342 pixels. Colour plays no part, since the masks
            // hold only alpha.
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
    // The manifest is a minimum: bones and movements it does not name are allowed.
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
            // A display of type "armature" must name another entry of the same file. Any other
            // type is looked up as a frame of the Scenes atlas.
            for (const auto& [type, display] : bone.displays) {
                if (type == "armature") { EXPECT_TRUE(armatures.count(display)) << name << "/" << bone.name << ": " << display; }
                else { EXPECT_TRUE(scenes.frames.count(display)) << name << "/" << bone.name << ": " << display; }
            }
        }
}

TEST(BuiltResources, PicturesWithWordsComeInBothLanguages) {
    // Loose pictures: every file below zh/ has its English twin below en/ and the other way round.
    namespace fs = std::filesystem;
    // Paths are stored relative to their language folder, so zh/a.png and en/a.png both become
    // "a.png" and the two sets can be compared directly.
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
        // If "x_2.png" and "x_2_2.png" are both listed, the first is itself the Chinese frame and
        // needs no twin "x.png".
        if (listed.count(name.substr(0, name.size() - 4) + "_2.png")) continue;
        // The six characters cut off are "_2.png", so "x_2.png" leads to "x.png".
        std::string chinese = name.substr(0, name.size() - 6) + ".png";
        EXPECT_TRUE(scenes.frames.count(chinese)) << chinese << " (Chinese twin of " << name << ")";
    }
    // This pass covers all frames in the atlas, not just the listed ones, and compares a pair only
    // where both names exist.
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
            // The lookup must be tested before the brackets are used, because they would add an
            // empty entry for a missing key and blur the reason for the failure.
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
        // Glyph rectangles are measured in the font's stated page size, so it has to match the
        // real picture for the last check to mean anything.
        EXPECT_EQ(png.width, font.scaleW);
        EXPECT_EQ(png.height, font.scaleH);
        std::vector<char32_t> needed = utf8CodePoints(fonts[name].asString());
        // A language font must also set every character of its tips table.
        if (name.size() > 3 && name[2] == '/') {
            // The first three characters are the language folder: "zh/a.fnt" is checked against
            // zh/All_infoTips.plist.
            bool ok = false;
            auto tips = readStringTable(resourcePath(name.substr(0, 3) + "All_infoTips.plist"), &ok);
            ASSERT_TRUE(ok);
            for (const auto& [key, text] : tips)
                for (char32_t c : utf8CodePoints(text)) needed.push_back(c);
        }
        // Duplicates are kept in the list, so a missing glyph is reported once for each time it is
        // needed. Spaces and line breaks in the texts count as characters too.
        for (char32_t c : needed) EXPECT_TRUE(font.chars.count(c)) << "no glyph for U+" << std::hex << unsigned(c);
        // Unlike atlas frames, a glyph may have no width or height, as a space has nothing to
        // draw.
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
        // Zero and negative durations both fail. Text that is not a number makes the conversion
        // throw, which also fails the test.
        EXPECT_GT(std::stod(values["duration"]), 0.0);
        ASSERT_TRUE(values.count("maxParticles"));
        EXPECT_GT(std::stoi(values["maxParticles"]), 0);
    }
}

TEST(BuiltResources, SoundsAreShortEffectsAndALongTune) {
    for (const Json::Value& s : manifest()["sounds"]) {
        std::string name = s.asString();
        SCOPED_TRACE(name);
        // The length comes from counting the stream's frames, not from a tag, so a wrong length
        // written in the file cannot satisfy the limits below.
        Mp3Info mp3 = readMp3(resourcePath(name));
        ASSERT_TRUE(mp3.ok);
        if (name == "music/music.mp3") { EXPECT_GE(mp3.seconds, 30.0) << "the background tune loops too often"; }
        else { EXPECT_LT(mp3.seconds, 3.0) << "an effect that long would pile up during fast play"; }
        EXPECT_GT(mp3.seconds, 0.1);
    }
}
