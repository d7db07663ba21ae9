// Pictures and atlases through the caches' hooks, as sprites get them.
#include <cmath>
#include <cstdlib>

#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

// Keeps what was uploaded so the premultiplication can be checked.
class CapturingBackend : public eng::NullRenderBackend {
public:
    // The pixels are copied before the call is passed on, as width * height * 4 bytes of RGBA.
    // Returning the base class's result lets loading go on as it would with the plain null
    // backend.
    bool uploadTexture(eng::Texture& texture, const uint8_t* rgba) override {
        last.assign(rgba, rgba + static_cast<std::size_t>(texture.width) * texture.height * 4);
        return eng::NullRenderBackend::uploadTexture(texture, rgba);
    }
    // Each upload replaces the contents, so a test has to check them before it loads another
    // picture.
    std::vector<uint8_t> last;
};

// Three kinds of entry: a plain frame, a rotated one trimmed from 110 by 24 to 100 by 20, and one
// whose rect lacks its size. The picture name has no folder.
const char* kAtlas = R"(<dict>
  <key>frames</key><dict>
    <key>red.png</key><dict>
      <key>frame</key><string>{{0,0},{64,64}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{64,64}</string>
    </dict>
    <key>bar.png</key><dict>
      <key>frame</key><string>{{64,0},{100,20}}</string>
      <key>offset</key><string>{2,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{110,24}</string>
    </dict>
    <key>broken.png</key><dict>
      <key>frame</key><string>{{1,2}}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>stars.png</string>
    <key>size</key><string>{256,128}</string>
  </dict>
</dict>)";

}  // namespace

TEST_F(RenderTest, PngIsPremultipliedAndUploadedOnLoad) {
    CapturingBackend backend;
    eng::TextureCache::instance().setBackend(&backend);
    writePng("half.png", 4, 2, 200, 100, 50, 128);
    eng::Texture* t = eng::TextureCache::instance().addImage("half.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 2);
    EXPECT_NE(t->handle, 0u);
    // 4 * 2 pixels of 4 bytes make 32. Adding 127 before dividing by 255 rounds to the nearest
    // value: 200 * 128 + 127 = 25727 gives 100, and the exact quotient is about 100.4.
    ASSERT_EQ(backend.last.size(), 32u);
    EXPECT_EQ(backend.last[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(backend.last[1], (100 * 128 + 127) / 255);
    EXPECT_EQ(backend.last[2], (50 * 128 + 127) / 255);
    // Alpha itself must not be multiplied; 128 scaled by itself would come out as 64.
    EXPECT_EQ(backend.last[3], 128);
    // Held from now on: the same texture, no second decode.
    EXPECT_EQ(eng::TextureCache::instance().addImage("half.png"), t);
    // Only a picture without a single see-through pixel may be drawn without blending.
    EXPECT_FALSE(t->opaque);
    writePng("solid.png", 4, 2, 200, 100, 50, 255);
    eng::Texture* solid = eng::TextureCache::instance().addImage("solid.png");
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->opaque);
    // The backend is a local object, so the cache has to let go of it before the test returns and
    // destroys it.
    eng::TextureCache::instance().setBackend(nullptr);
}

TEST_F(RenderTest, UnreadablePicturesGiveNullAndALogLine) {
    write("notpng.png", "this is not a picture");
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. The 16 bytes are the PNG signature, a chunk length and the letters IHDR, cut off just
    // before the picture's size.
    write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_EQ(eng::TextureCache::instance().addImage("missing.png"), nullptr);
    EXPECT_TRUE(logged("missing.png"));
    EXPECT_EQ(eng::TextureCache::instance().addImage("notpng.png"), nullptr);
    EXPECT_TRUE(logged("notpng.png': cannot decode"));
    EXPECT_EQ(eng::TextureCache::instance().addImage("cut.png"), nullptr);
    EXPECT_TRUE(logged("cut.png': cannot decode"));
}

TEST_F(RenderTest, AtlasFramesCarryRectRotationOffsetAndSourceSize) {
    writePng("ui/stars.png", 256, 128, 255, 255, 255, 255);
    write("ui/stars.plist", plistDoc(kAtlas));
    auto& frames = eng::SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/stars.plist")) << allLog();
    eng::SpriteFrame* red = frames.getSpriteFrame("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), eng::Rect(0, 0, 64, 64));
    EXPECT_FALSE(red->isRotated());
    // The picture is looked up beside the plist.
    EXPECT_EQ(red->getTexture()->name, "ui/stars.png");
    eng::SpriteFrame* bar = frames.getSpriteFrame("bar.png");
    ASSERT_NE(bar, nullptr);
    // The rect keeps the width and height written in the plist even for a rotated frame; they are
    // not swapped to 20 by 100.
    EXPECT_EQ(bar->getRect(), eng::Rect(64, 0, 100, 20));
    EXPECT_TRUE(bar->isRotated());
    EXPECT_EQ(bar->getOffset(), eng::Vec2(2, -1));
    EXPECT_EQ(bar->getOriginalSize(), eng::Size(110, 24));
    // The broken entry is skipped, the rest of the atlas still loads.
    EXPECT_FALSE(frames.hasSpriteFrame("broken.png"));
    EXPECT_TRUE(logged("frame 'broken.png' has no valid rect"));

    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("bar.png");
    ASSERT_NE(sprite, nullptr);
    // A sprite takes the untrimmed source size, not the 100 by 20 of the rect, so trimming a
    // picture does not shift a layout built on its size.
    EXPECT_EQ(sprite->getContentSize(), eng::Size(110, 24));
}

// Three separate ways to fail, each with its own log line: the picture is absent, the plist has no
// frames, or the XML stops after 200 characters.
TEST_F(RenderTest, AtlasWithoutPictureOrFramesFails) {
    write("nopic.plist", plistDoc(kAtlas));  // stars.png is not there
    EXPECT_FALSE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("nopic.plist"));
    EXPECT_TRUE(logged("texture 'stars.png' unavailable"));
    write("noframes.plist", plistDoc("<dict><key>metadata</key><dict/></dict>"));
    EXPECT_FALSE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("noframes.plist"));
    EXPECT_TRUE(logged("no frames dict"));
    write("cut.plist", plistDoc(kAtlas).substr(0, 200));
    EXPECT_FALSE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("cut.plist"));
    EXPECT_TRUE(logged("cut.plist': not well-formed"));
}

TEST(Premultiply, MatchesExactRoundingForEveryColourAndAlpha) {
    // Large enough that the work is split over threads.
    std::vector<uint8_t> px(256 * 256 * 4 * 20);
    // Colour runs through 0 to 255 while alpha steps once per 256 pixels, so each pair appears
    // once in 65536 pixels. The buffer holds 20 such rounds; green runs backwards so that the
    // channels differ.
    for (std::size_t i = 0; i < px.size() / 4; ++i) {
        px[i * 4] = static_cast<uint8_t>(i % 256);
        px[i * 4 + 1] = static_cast<uint8_t>(255 - i % 256);
        px[i * 4 + 2] = static_cast<uint8_t>(i % 256);
        px[i * 4 + 3] = static_cast<uint8_t>((i / 256) % 256);
    }
    std::vector<uint8_t> original = px;
    eng::premultiplyAlpha(px.data(), px.size() / 4);
    // Mismatches are counted and checked once at the end, since a failing check per byte could
    // print millions of lines.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        if (i % 4 == 3) {
            wrong += px[i] != original[i];
            continue;
        }
        // The index of the pixel's own alpha is i - i % 4 + 3: byte 9 belongs to the pixel at 8
        // and takes its alpha from 11. It is read from the untouched copy. Since 255 is odd, no
        // quotient lies exactly halfway.
        auto expected = static_cast<uint8_t>(std::lround(original[i] * original[i - i % 4 + 3] / 255.0));
        wrong += px[i] != expected;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(RenderTest, PrefetchedPicturesAreTheSameAsLoadedOnes) {
    CapturingBackend backend;
    eng::TextureCache::instance().setBackend(&backend);
    writePng("big.png", 64, 32, 10, 200, 30, 100);
    write("bad.png", "garbage");
    // Names that cannot be decoded or found may be in the list too; they still end as null and a
    // log line when addImage asks for them.
    eng::prefetchImages({"big.png", "bad.png", "gone.png"});
    eng::Texture* t = eng::TextureCache::instance().addImage("big.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 32);
    ASSERT_EQ(backend.last.size(), 64u * 32 * 4);
    EXPECT_EQ(backend.last[1], (200 * 100 + 127) / 255);
    EXPECT_EQ(eng::TextureCache::instance().addImage("bad.png"), nullptr);
    EXPECT_TRUE(logged("bad.png': cannot decode"));
    EXPECT_EQ(eng::TextureCache::instance().addImage("gone.png"), nullptr);
    EXPECT_TRUE(logged("texture 'gone.png': file not found"));
    // Drops what was prefetched so that nothing is left over for a later test.
    eng::dropPrefetchedImages();
    eng::TextureCache::instance().setBackend(nullptr);
}

// The name comes from the plist's metadata: this test writes no stars.png, yet it is listed. A
// plist that is no atlas and one that does not parse are passed over.
TEST_F(RenderTest, AtlasPicturesAreFoundAtTheResourceRoot) {
    write("stars.plist", plistDoc(kAtlas));
    write("tips.plist", plistDoc("<dict><key>a</key><string>b</string></dict>"));
    write("broken.plist", plistDoc("<dict><key>frames</key>"));
    std::vector<std::string> found = eng::atlasPicturesAtResourceRoot();
    EXPECT_EQ(found, std::vector<std::string>{"stars.png"});
}

// A host that decodes pictures itself (the browser) hands over straight RGBA; the texture is
// premultiplied as a file would be, and pictures the host has none of still come from files.
TEST_F(RenderTest, AHostsOwnDecoderIsAskedFirstAndTheFileIsTheFallback) {
    CapturingBackend backend;
    eng::TextureCache::instance().setBackend(&backend);
    writePng("fromfile.png", 2, 2, 10, 20, 30, 255);
    std::vector<std::string> asked;
    // An empty optional means the host has no such picture and sends the cache on to the file.
    eng::setPictureDecoder([&asked](const std::string& name) -> std::optional<eng::Image> {
        asked.push_back(name);
        if (name != "host.png") return std::nullopt;
        // The buffer comes from malloc and is handed over to the image, so it is not freed here.
        auto* pixels = static_cast<uint8_t*>(std::malloc(3 * 1 * 4));
        for (int i = 0; i < 3; ++i) {
            pixels[i * 4 + 0] = 200;
            pixels[i * 4 + 1] = 100;
            pixels[i * 4 + 2] = 50;
            pixels[i * 4 + 3] = 128;
        }
        return eng::Image::adoptStraightRgba(3, 1, pixels);
    });
    eng::Texture* host = eng::TextureCache::instance().addImage("host.png");
    ASSERT_NE(host, nullptr) << "no such file: only the host had it";
    EXPECT_EQ(host->width, 3);
    ASSERT_EQ(backend.last.size(), 12u);
    EXPECT_EQ(backend.last[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(backend.last[3], 128);
    eng::Texture* file = eng::TextureCache::instance().addImage("fromfile.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->width, 2);
    // The host is asked once for each picture, even for one that exists as a file.
    EXPECT_EQ(asked, (std::vector<std::string>{"host.png", "fromfile.png"}));
    // The decoder holds a reference to asked, so it must be removed before that vector goes out of
    // scope.
    eng::setPictureDecoder(nullptr);
    eng::TextureCache::instance().setBackend(nullptr);
}
