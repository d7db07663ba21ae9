// The game played once and drawn by two CPU renderers: one told what changed in each frame
// and drawing only that (over the background it keeps drawn), one told that everything
// changed and drawing every pixel of every frame from the pictures. After every frame their pictures must be the same, byte for byte: menu, the classic
// screen's intro, pops with their bursts, falls and fading numbers, the pause popup opening
// over the board (its atlas page arriving mid-game) and closing, a resize into a letterbox,
// the game sent away and back. Each phase also checks that it drew what it is there for, so
// a change to the game cannot quietly empty the comparison of its bursts or its late page.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/backends/soft/SoftRenderBackend.h"
#include "game/shell/RunnerHooks.h"
#include "game/shell/StateDump.h"
#include "tests/support/InProcessGame.h"

namespace {

// Hands every call to both renderers, the frame's damage to the first and "all of it" to
// the second. Textures are uploaded to both under one handle: the two stores hand out
// handles alike, as they see the same uploads in the same order.
class DamagedAndWhole : public eng::RenderBackend {
public:
    // The reference keeps nothing from frame to frame: not even its background.
    DamagedAndWhole() : damaged(2), whole(1) { whole.setKeepsBackground(false); }
    void resize(int width, int height) {
        damaged.useOwnBuffer(width, height, eng::PixelOrder::BGRX);
        whole.useOwnBuffer(width, height, eng::PixelOrder::BGRX);
    }
    void beginFrame(int w, int h, const eng::AffineTransform& t) override {
        damaged.beginFrame(w, h, t);
        whole.beginFrame(w, h, t);
    }
    void drawBatch(const eng::Texture* texture, eng::BlendMode blend, const eng::Quad* quads, std::size_t n) override {
        damaged.drawBatch(texture, blend, quads, n);
        whole.drawBatch(texture, blend, quads, n);
        if (texture) drawnTextures.insert(texture->name);
    }
    void setFrameDamage(const eng::FrameDamage& damage) override {
        damaged.setFrameDamage(damage);
        eng::FrameDamage all = damage;
        all.full = true;
        all.rects.clear();
        whole.setFrameDamage(all);
        if (!damage.full && !damage.none()) ++partialFrames;
    }
    void endFrame() override {
        damaged.endFrame();
        whole.endFrame();
        ++drawnFrames;
    }
    bool drewFrame(const eng::FrameDamage& damage) const override { return damaged.drewFrame(damage); }
    bool holdsLastFrame() const override { return damaged.holdsLastFrame() && whole.holdsLastFrame(); }
    bool uploadTexture(eng::Texture& texture, const uint8_t* rgba) override {
        const uint32_t before = texture.handle;
        uploaded.insert(texture.name);
        if (!whole.uploadTexture(texture, rgba)) return false;
        const uint32_t handle = texture.handle;
        texture.handle = before;
        const bool ok = damaged.uploadTexture(texture, rgba);
        EXPECT_EQ(texture.handle, handle) << texture.name;
        return ok;
    }
    bool uploadImage(eng::Texture& texture, eng::Image& image) override {
        const uint32_t before = texture.handle;
        uploaded.insert(texture.name);
        if (!whole.uploadTexture(texture, image.pixels())) return false;
        const uint32_t handle = texture.handle;
        texture.handle = before;
        const bool ok = damaged.uploadImage(texture, image);
        EXPECT_EQ(texture.handle, handle) << texture.name;
        return ok;
    }
    void destroyTexture(eng::Texture& texture) override {
        const uint32_t handle = texture.handle;
        damaged.destroyTexture(texture);
        texture.handle = handle;
        whole.destroyTexture(texture);
    }
    void setOutput(int sw, int sh, int vx, int vy, int vw, int vh) override {
        damaged.setOutput(sw, sh, vx, vy, vw, vh);
        whole.setOutput(sw, sh, vx, vy, vw, vh);
    }
    void setBackdrop(const eng::Texture* texture, eng::Color3B tint) override {
        damaged.setBackdrop(texture, tint);
        whole.setBackdrop(texture, tint);
    }

    eng::SoftRenderBackend damaged, whole;
    // What the phase being played drew from and what arrived in it, by texture name.
    std::set<std::string> drawnTextures, uploaded;
    int drawnFrames = 0;
    int partialFrames = 0;
};

class DamagedFrames : public InProcessGame {
protected:
    DamagedFrames() : InProcessGame("gr-damaged-frames", 10.f) {}

    // Runs frames one by one, comparing the two pictures after each.
    void play(int count, const char* phase) {
        // One difference is enough to go on; the frames after it would repeat it.
        if (HasFailure()) return;
        renderers.drawnTextures.clear();
        renderers.uploaded.clear();
        for (int i = 0; i < count; ++i) {
            frames(1);
            ++frame_;
            if (!samePictures(phase)) return;
        }
    }
    bool drew(const char* texture) const { return renderers.drawnTextures.count(texture) > 0; }
    bool arrived(const char* texture) const { return renderers.uploaded.count(texture) > 0; }
    bool samePictures(const char* phase) {
        const eng::SoftTarget& a = renderers.damaged.target();
        const eng::SoftTarget& b = renderers.whole.target();
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        const std::size_t bytes = static_cast<std::size_t>(a.pitch) * static_cast<std::size_t>(a.height);
        if (std::memcmp(a.pixels, b.pixels, bytes) == 0) return true;
        std::size_t i = 0;
        while (a.pixels[i] == b.pixels[i]) ++i;
        const std::size_t pixel = i / 4;
        ADD_FAILURE() << phase << ", frame " << frame_ << ": pixel (" << pixel % static_cast<std::size_t>(a.width)
                      << ", " << pixel / static_cast<std::size_t>(a.width) << ") differs, byte " << i % 4 << " is "
                      << int(a.pixels[i]) << " drawn in part, " << int(b.pixels[i]) << " drawn whole";
        return false;
    }
    // The first cell whose right or lower neighbour has its colour: a group to pop.
    bool tapAGroup() {
        const Json::Value board = StateDump::instance().build(false)["board"];
        if (!board.isObject()) return false;
        const Json::Value& grid = board["grid"];
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const char colour = grid[r].asString()[static_cast<std::size_t>(c)];
                if (colour == '0') continue;
                const bool right = c < 9 && grid[r].asString()[static_cast<std::size_t>(c) + 1] == colour;
                const bool below = r < 9 && grid[r + 1].asString()[static_cast<std::size_t>(c)] == colour;
                if (!right && !below) continue;
                eng::Vec2 centre;
                std::string problem;
                if (!RunnerHooks::boardCellCentre(r, c, centre, problem)) return false;
                tap(centre);
                return true;
            }
        return false;
    }

    DamagedAndWhole renderers;
    int frame_ = 0;
};

TEST_F(DamagedFrames, EveryFrameDrawnInPartEqualsTheWholeFrameDrawn) {
    eng::Director::instance().setFrameSize(240, 360);
    renderers.resize(240, 360);
    launch("en", &renderers);
    play(60 * 3, "menu");
    press("btn_main_start_bg");
    play(60 * 8, "classic intro and deal");
    for (int pop = 0; pop < 3; ++pop) {
        ASSERT_TRUE(tapAGroup()) << "no group to pop";
        play(90, "pops, bursts and falls");
        EXPECT_TRUE(drew("tessels05.png")) << "no burst's particles drawn";
    }
    press("box_pause");
    play(60, "pause popup opening");
    EXPECT_TRUE(arrived("Scenes-popups.png")) << "the popup's page was there before the game";
    EXPECT_TRUE(drew("Scenes-popups.png"));
    press("box_goon_game");
    play(60, "pause popup closed");
    // A taller window: the picture is scaled by 1.25 and letterboxed, with the backdrop
    // above and below it.
    renderers.resize(300, 600);
    runtime().resize(300, 600);
    play(30, "letterboxed");
    ASSERT_TRUE(tapAGroup()) << "no group to pop";
    play(90, "pops in the letterbox");
    EXPECT_TRUE(drew("tessels05.png")) << "no burst's particles drawn";
    runtime().enterBackground();
    play(30, "in the background");
    EXPECT_TRUE(renderers.drawnTextures.empty()) << "drawn in the background";
    runtime().enterForeground();
    play(60, "back");
    // Drawn in part most of the time, or the comparison says little.
    EXPECT_GT(renderers.partialFrames, frame_ / 2);
}

}  // namespace
