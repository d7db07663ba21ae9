// An atlas in pages: the first is loaded with the atlas, the others when first drawn.
#include <algorithm>
#include <map>

#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

// Counts uploads and remembers what each frame drew, texture by texture.
class PageBackend : public eng::NullRenderBackend {
public:
    bool uploadTexture(eng::Texture& texture, const uint8_t* rgba) override {
        ++uploads[texture.name];
        return eng::NullRenderBackend::uploadTexture(texture, rgba);
    }
    void drawBatch(const eng::Texture* texture, eng::BlendMode blend, const eng::Quad* quads, std::size_t count) override {
        eng::NullRenderBackend::drawBatch(texture, blend, quads, count);
        drawn[texture ? texture->name : ""].assign(quads, quads + count);
    }
    std::map<std::string, int> uploads;
    std::map<std::string, std::vector<eng::Quad>> drawn;
};

// "first.png" holds a; "second.png" holds b and c; "third.png" holds d.
const char* kPagedAtlas = R"(<dict>
  <key>frames</key><dict>
    <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
    <key>b.png</key><dict><key>frame</key><string>{{16,8},{32,16}}</string><key>texture</key><string>second.png</string></dict>
    <key>c.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>texture</key><string>second.png</string></dict>
    <key>d.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>texture</key><string>third.png</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>first.png</string></dict>
</dict>)";

class AtlasPages : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        eng::TextureCache::instance().setBackend(&backend);
    }
    void TearDown() override {
        eng::TextureCache::instance().setBackend(nullptr);
        RenderTest::TearDown();
    }
    // A frame as the director draws one: every sprite named, in order.
    void drawFrame(const std::vector<std::string>& frames) {
        backend.drawn.clear();
        eng::RenderQueue queue;
        queue.begin(&backend, 0, 0, eng::AffineTransform::identity());
        for (const std::string& name : frames) {
            eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
            ASSERT_NE(sprite, nullptr) << name;
            sprite->draw(queue, eng::AffineTransform::identity(), 255);
        }
        queue.end();
    }
    // The three pages and the plist in `folder` ("" or "dir/"), the atlas loaded. The second
    // page is half transparent.
    void loadAtlas(const std::string& folder = "") {
        writePng(folder + "first.png", 16, 16, 255, 0, 0, 255);
        writePng(folder + "second.png", 64, 32, 0, 255, 0, 128);
        writePng(folder + "third.png", 8, 8, 0, 0, 255, 255);
        write(folder + "atlas.plist", plistDoc(kPagedAtlas));
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(folder + "atlas.plist")) << allLog();
    }
    static eng::Texture* texture(const std::string& name) { return eng::TextureCache::instance().getTexture(name); }
    std::size_t linesNaming(const std::string& name) const {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
    }
    PageBackend backend;
};

}  // namespace

// A box frame: sized like any other, never drawn, so it cannot split a batch between pages.
TEST_F(AtlasPages, ABlankFrameGivesItsSizeButNoQuad) {
    std::string atlas = kPagedAtlas;
    const std::string bFrame = "<key>frame</key><string>{{16,8},{32,16}}</string>";
    atlas.replace(atlas.find(bFrame), bFrame.size(), bFrame + "<key>blank</key><true/>");
    writePng("first.png", 16, 16, 255, 0, 0, 255);
    writePng("second.png", 64, 32, 0, 255, 0, 255);
    write("atlas.plist", plistDoc(atlas));
    ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist")) << allLog();
    EXPECT_TRUE(eng::SpriteFrameCache::instance().getSpriteFrame("b.png")->isBlank());
    EXPECT_FALSE(eng::SpriteFrameCache::instance().getSpriteFrame("c.png")->isBlank());
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("b.png")->getContentSize(), eng::Size(32, 16));
    drawFrame({"a.png", "b.png", "a.png"});
    EXPECT_EQ(backend.drawCalls, 1);
    EXPECT_EQ(backend.quads, 2);
    EXPECT_EQ(texture("second.png")->state, eng::TextureState::Deferred) << "nothing of it was drawn";
}

TEST_F(AtlasPages, APageIsDecodedOnceWhenFirstDrawnAndItsFramesMapOntoIt) {
    loadAtlas("ui/");

    // Known by the size in its header, pages are beside the plist; only the first is loaded.
    ASSERT_NE(texture("ui/second.png"), nullptr);
    EXPECT_EQ(texture("ui/second.png")->state, eng::TextureState::Deferred);
    EXPECT_EQ(texture("ui/second.png")->width, 64);
    EXPECT_EQ(texture("ui/second.png")->height, 32);
    EXPECT_EQ(eng::SpriteFrameCache::instance().getSpriteFrame("b.png")->getTexture(), texture("ui/second.png"));
    EXPECT_EQ(backend.uploads, (std::map<std::string, int>{{"ui/first.png", 1}}));

    // The frame's rectangle over the page's size, whether the page was loaded yet or not.
    auto expectFrameOnPage = [&] {
        ASSERT_FALSE(backend.drawn["ui/second.png"].empty());  // b.png is drawn first
        const eng::Quad& q = backend.drawn["ui/second.png"][0];
        EXPECT_FLOAT_EQ(std::min(q.bl.u, q.tr.u), 16.f / 64);
        EXPECT_FLOAT_EQ(std::max(q.bl.u, q.tr.u), 48.f / 64);
        EXPECT_FLOAT_EQ(std::min(q.bl.v, q.tr.v), 8.f / 32);
        EXPECT_FLOAT_EQ(std::max(q.bl.v, q.tr.v), 24.f / 32);
    };
    drawFrame({"a.png", "b.png"});
    EXPECT_EQ(texture("ui/second.png")->state, eng::TextureState::Ready);
    EXPECT_NE(texture("ui/second.png")->handle, 0u);
    expectFrameOnPage();
    drawFrame({"b.png", "c.png", "a.png"});
    expectFrameOnPage();
    EXPECT_EQ(backend.uploads, (std::map<std::string, int>{{"ui/first.png", 1}, {"ui/second.png", 1}}))
        << "decoded once, and never the page nothing drew from";
    EXPECT_EQ(texture("ui/third.png")->state, eng::TextureState::Deferred);
}

TEST_F(AtlasPages, PagesOneFrameNeedsTogetherAreAllLoadedBeforeItIsDrawn) {
    loadAtlas();
    drawFrame({"d.png", "a.png", "b.png"});
    EXPECT_EQ(backend.drawCalls, 3);
    EXPECT_EQ(backend.uploads, (std::map<std::string, int>{{"first.png", 1}, {"second.png", 1}, {"third.png", 1}}));
    // What only decoding tells: the half-transparent page is blended, the solid one need not be.
    EXPECT_FALSE(texture("second.png")->opaque);
    EXPECT_TRUE(texture("third.png")->opaque);
}

// Whatever is wrong with a page, one line says so and its quads never reach the backend
// (which would draw a texture without pixels as a white box); the rest of the frame draws.
TEST_F(AtlasPages, APageThatCannotBeHadLogsOnceAndDrawsNothing) {
    struct Case {
        const char* what;
        std::string bytes;  // of second.png; empty: no such file
        const char* line;
    };
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x40\0\0\0\x20", 24);
    const std::vector<Case> cases{
        {"missing", "", "second.png': missing or not a PNG"},
        {"not a picture", "not a picture at all, only words", "second.png': missing or not a PNG"},
        {"cut after its header", header + std::string(40, '\0'), "second.png': cannot decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::TextureCache::instance().removeAll();
        eng::SpriteFrameCache::instance().removeAll();
        backend.uploads.clear();
        log.clear();
        writePng("first.png", 16, 16, 255, 0, 0, 255);
        writePng("third.png", 8, 8, 0, 0, 255, 255);
        write("atlas.plist", plistDoc(kPagedAtlas));
        std::filesystem::remove(root_ / "second.png");
        if (!c.bytes.empty()) write("second.png", c.bytes);
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist")) << allLog();
        // The frames are still there: layouts take their sizes from them.
        EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("b.png")->getContentSize(), eng::Size(32, 16));
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame({"a.png", "b.png", "c.png", "d.png"});
            EXPECT_EQ(backend.drawn.count("second.png"), 0u);
            EXPECT_EQ(backend.drawn.count("first.png"), 1u);
            EXPECT_EQ(backend.drawn.count("third.png"), 1u);
        }
        EXPECT_TRUE(logged(c.line)) << allLog();
        EXPECT_EQ(linesNaming("second.png"), 1u) << allLog();
        EXPECT_EQ(backend.uploads.count("second.png"), 0u);
    }
}

TEST_F(AtlasPages, AReloadAfterAContextLossLeavesPagesNeverDrawnAlone) {
    loadAtlas();
    drawFrame({"b.png"});
    EXPECT_EQ(eng::reloadTextureResources(), 0) << allLog();
    EXPECT_EQ(backend.uploads, (std::map<std::string, int>{{"first.png", 2}, {"second.png", 2}}));
    EXPECT_EQ(texture("third.png")->state, eng::TextureState::Deferred);
    EXPECT_EQ(texture("third.png")->handle, 0u);
    drawFrame({"d.png"});
    EXPECT_EQ(backend.uploads["third.png"], 1) << "still loaded when first drawn";
}
