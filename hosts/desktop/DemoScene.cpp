/*
 * Builds the two scenes that can run in the window in place of the game, and the application that
 * chooses between them. An empty armature name gives DemoLayer, which paints its own textures,
 * cuts candies from them and sends sparks through one particle batch; any other name gives
 * ArmatureLayer, which steps through that armature's movements. The application sets the design
 * resolution before it creates a scene, because both layers place their children by the director's
 * visible rectangle during init.
 */
#include "hosts/desktop/DemoScene.h"


#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/screens/LanguageArt.h"
#include "game/shell/DesignFit.h"

namespace {

// Side of one candy's cell in the atlas, and also the step between candies in the grid.
constexpr int kCell = 64;
const uint8_t kColours[5][3] = {{236, 64, 80}, {250, 206, 60}, {90, 200, 100}, {70, 140, 236}, {170, 90, 220}};

// Five round candies side by side, shaded towards the lower right, premultiplied.
eng::Texture* candyAtlas() {
    auto& cache = eng::TextureCache::instance();
    // The pixels are computed only when the cache has no texture under this key.
    if (eng::Texture* t = cache.getTexture("demo/candies")) return t;
    const int w = kCell * 5, h = kCell;
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int c = 0; c < 5; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Distance of the pixel's centre from the cell's centre, in radii of 30 pixels (64
                // / 2 - 2). The 2 spare pixels keep a candy's edge off its neighbour's cell: x = 0
                // gives -31.5 / 30 = -1.05, already outside.
                float dx = (x + 0.5f - kCell / 2.f) / (kCell / 2.f - 2), dy = (y + 0.5f - kCell / 2.f) / (kCell / 2.f - 2);
                float d = std::sqrt(dx * dx + dy * dy);
                // The edge fades over the last twelfth of the radius, 2.5 pixels: d = 0.95 gives
                // 0.6, and d = 1 gives 0.
                float alpha = std::fmin(1.f, std::fmax(0.f, (1.f - d) * 12.f));
                // Near 1.22 at the upper left rim (dx = dy = -0.7), 0.975 in the middle and 0.73
                // at the lower right rim.
                float light = 1.15f - 0.35f * (dx + dy + 1.f) * 0.5f;
                uint8_t* p = &px[(static_cast<std::size_t>(y) * w + c * kCell + x) * 4];
                // The cap comes before the alpha: 250 * 1.22 = 305 would not fit a byte, and
                // capping first also keeps each colour no larger than alpha, as premultiplied
                // pixels need.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(std::fmin(255.f, kColours[c][k] * light) * alpha);
                p[3] = static_cast<uint8_t>(255 * alpha);
            }
        }
    }
    return cache.addTexture("demo/candies", w, h, px.data());
}

eng::Texture* sparkTexture() {
    auto& cache = eng::TextureCache::instance();
    if (eng::Texture* t = cache.getTexture("demo/spark")) return t;
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::fmax(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            // Squaring makes the glow fall off faster than a straight ramp: halfway out a is 0.5
            // and the value 63, not 127.
            auto v = static_cast<uint8_t>(255 * a * a);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
            // Equal colour and alpha is premultiplied white, so the particle colours alone give
            // the tint.
            p[0] = p[1] = p[2] = p[3] = v;
        }
    return cache.addTexture("demo/spark", n, n, px.data());
}

// White, so that setColor decides the colour; a sprite of it is 2 units wide, which is why the
// backgrounds scale by half the visible size.
eng::Texture* plainTexture() {
    auto& cache = eng::TextureCache::instance();
    if (eng::Texture* t = cache.getTexture("demo/plain")) return t;
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    return cache.addTexture("demo/plain", 2, 2, white);
}

// Stacks its children by z order: background -10, candies at the default, mascots 4, titles 5,
// sparks 10. A picture, font or armature that cannot be made is left out; only the base class can
// make init fail.
class DemoLayer : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) return false;
        auto& director = eng::Director::instance();
        eng::Rect vis = director.getVisibleRect();

        if (eng::Sprite* bg = eng::Sprite::createWithTexture(plainTexture())) {
            bg->setPosition(eng::Vec2(vis.midX(), vis.midY()));
            bg->setScaleX(vis.size.width / 2);
            bg->setScaleY(vis.size.height / 2);
            bg->setColor(eng::Color3B(255, 228, 236));
            addChild(bg, -10);
        }

        eng::Texture* atlas = candyAtlas();
        // The frames go into the shared cache first, since the grid below finds them by name.
        for (int c = 0; c < 5; ++c)
            if (eng::SpriteFrame* f = eng::SpriteFrame::create(atlas, eng::Rect(c * kCell, 0, kCell, kCell)))
                eng::SpriteFrameCache::instance().addSpriteFrame(f, "demo_candy" + std::to_string(c));
        // Ten columns span nine steps, so the first centre lies 4.5 cells left of the middle.
        float left = vis.midX() - 4.5f * kCell;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 10; ++col) {
                // One column on adds 7 (2 modulo 5) and one row up adds 3, so direct neighbours
                // never share a colour: row 1, column 2 gives 17 % 5 = 2.
                auto* s = eng::Sprite::createWithSpriteFrameName("demo_candy" + std::to_string((row * 3 + col * 7) % 5));
                if (!s) continue;
                s->setPosition(eng::Vec2(left + col * kCell, vis.minY() + 120 + row * kCell));
                addChild(s);
            }

        const char* texts[][2] = {{"en/font1.fnt", "Gumdrop pops"}, {"zh/font1.fnt", "\xe6\xb6\x88\xe9\x99\xa4\xe7\xb3\x96\xe6\x9e\x9c"}};
        float y = vis.maxY() - 120;
        for (auto& t : texts) {
            auto* label = eng::Label::createWithBMFont(t[0], t[1], eng::TextAlignment::Center);
            // Skipped before y moves, so a missing font leaves no gap between the titles.
            if (!label) continue;
            label->setPosition(eng::Vec2(vis.midX(), y));
            label->setScale(1.5f);
            addChild(label, 5);
            y -= 90;
        }

        // Two mascots from the game's own armature data, breathing, and flinching at a tap.
        auto& armatures = eng::ArmatureDataManager::instance();
        if (!armatures.getArmatureData("arma_candy"))
            armatures.addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml");
        for (int i = 0; i < 2; ++i) {
            eng::Armature* mascot = eng::Armature::create("arma_candy");
            if (!mascot) break;
            // Above the titles, clear of the candies below.
            mascot->setPosition(eng::Vec2(vis.midX() + (i == 0 ? -180.f : 180.f), vis.maxY() - 55));
            mascot->setScale(0.45f);
            mascot->getAnimation()->play("normal", 1);
            mascot->getAnimation()->setSpeedScale(0.4f);
            // A tap replaces "normal" with "hit1"; this handler brings the mascot back once that
            // ends. The name check keeps other movements from restarting "normal".
            mascot->setMovementEventCallFunc(
                [](eng::Armature* armature, eng::MovementEventType type, const std::string& movement) {
                    if (type == eng::MovementEventType::Complete && movement == "hit1")
                        armature->getAnimation()->play("normal", 1);
                });
            addChild(mascot, 4);
            mascots_.push_back(mascot);
        }

        // Must come before the first burst, which does nothing without a batch.
        batch_ = eng::ParticleBatchNode::createWithTexture(sparkTexture(), 500);
        if (batch_) addChild(batch_.get(), 10);
        burst(eng::Vec2(vis.midX(), vis.midY() + 80));
        // The visible rectangle is copied into the lambda, so these bursts keep their start-up
        // position even if the window changes size.
        schedule([this, vis](float) { burst(eng::Vec2(vis.midX(), vis.midY() + 80)); }, 1.5f, "burst");
        setTouchEnabled(true);
        return true;
    }

    bool onTouchBegan(eng::Touch* touch) override {
        burst(touch->getLocation());
        for (eng::Armature* mascot : mascots_) mascot->getAnimation()->play("hit1", 0);
        return true;
    }

private:
    void burst(eng::Vec2 at) {
        // Returns before the sound too: without a batch the demo is silent.
        if (!batch_) return;
        eng::ParticleConfig c;
        // A texture cache key, not a file on disk: sparkTexture() has stored it by the time init
        // creates the batch, and the batch uses that same texture.
        c.textureFile = "demo/spark";
        c.maxParticles = 120;
        c.duration = 0.1f;
        // At 4000 a second the 120 particles are out after 0.03 s, well within the duration. The
        // shortest life is 0.6 s, so no place frees up meanwhile and each burst is a single puff.
        c.emissionRate = 4000;
        c.lifespan = 0.9f;
        c.lifespanVariance = 0.3f;
        c.angle = 90;
        // 90 plus or minus 180 degrees covers the full circle.
        c.angleVariance = 180;
        c.speed = 260;
        c.speedVariance = 90;
        c.gravity = eng::Vec2(0, -420);
        c.startSize = 34;
        c.startSizeVariance = 10;
        c.finishSize = 6;
        c.startColor = {1.f, 0.55f, 0.75f, 1.f};
        c.startColorVariance = {0.2f, 0.3f, 0.2f, 0.f};
        c.finishColor = {1.f, 0.9f, 0.4f, 0.f};
        c.additive = true;
        if (auto* system = eng::ParticleSystem::createWithConfig(c)) {
            system->setPosition(at);
            // Without this, finished systems would pile up in the batch, one for each tap and each
            // timed burst.
            system->setAutoRemoveOnFinish(true);
            batch_->addChild(system);
        }
        eng::Audio::instance().playEffect("music/pop.mp3");
    }

    eng::RefPtr<eng::ParticleBatchNode> batch_;
    // Raw pointers that onTouchBegan walks: a mascot removed from the layer must be taken out of
    // this list as well.
    std::vector<eng::Armature*> mascots_;  // children of this layer
};

}  // namespace

namespace {

// Plays movement 0, and the next one at each tap, so every movement can be looked at.
class ArmatureLayer : public eng::Layer {
public:
    using eng::Layer::init;
    // The armature comes first because showLanguage and playNext both use it without a null check
    // of their own.
    bool init(const std::string& name, const std::string& languageCode) {
        if (!eng::Layer::init()) return false;
        auto& armatures = eng::ArmatureDataManager::instance();
        if (!armatures.getArmatureData(name)) armatures.addArmatureFileInfo("Scenes.png", "Scenes.plist", "Scenes.xml");
        armature_ = eng::Armature::create(name);
        // An unknown name ends here, and createArmatureScene then returns null.
        if (!armature_) return false;
        showLanguage(languageCode);
        eng::Rect vis = eng::Director::instance().getVisibleRect();
        if (eng::Sprite* bg = eng::Sprite::createWithTexture(plainTexture())) {
            bg->setPosition(eng::Vec2(vis.midX(), vis.midY()));
            bg->setScaleX(vis.size.width / 2);
            bg->setScaleY(vis.size.height / 2);
            bg->setColor(eng::Color3B(250, 236, 244));
            addChild(bg, -10);
        }
        armature_->setPosition(eng::Vec2(vis.midX(), vis.midY()));
        addChild(armature_);
        playNext();
        setTouchEnabled(true);
        return true;
    }

    bool onTouchBegan(eng::Touch*) override {
        playNext();
        return true;
    }

private:
    // Every bone whose picture has a "_2" twin (the English words) wears the language's one,
    // as the screens dress their bones.
    void showLanguage(const std::string& languageCode) {
        const auto& frames = eng::SpriteFrameCache::instance();
        for (const eng::BoneData& bone : armature_->getArmatureData()->bones) {
            // Only the first display decides, and it must be a picture; bones without one keep
            // what they have.
            if (bone.displays.empty() || bone.displays[0].type != eng::DisplayData::Type::Frame) continue;
            const std::string& chinese = bone.displays[0].name;
            const std::size_t dot = chinese.rfind(".png");
            if (dot == std::string::npos) continue;
            // "title.png" becomes "title_2.png".
            const std::string other = chinese.substr(0, dot) + "_2.png";
            // The twin counts only if its sprite frame is already loaded, so init calls this after
            // the armature data is in.
            if (frames.hasSpriteFrame(other)) addLanguageDisplays(armature_, bone.name, chinese, other, languageCode);
        }
    }

    void playNext() {
        const auto* data = armature_->getArmatureData();
        // Also guards the modulo below against dividing by zero; an armature without movements
        // just stands still.
        if (!data || data->movements.empty()) return;
        // With three movements the taps give 0, 1, 2, 0 and so on.
        armature_->getAnimation()->playByIndex(next_ % static_cast<int>(data->movements.size()));
        ++next_;
    }

    eng::Armature* armature_ = nullptr;  // a child of this layer
    // Counts the plays so far; it is wrapped only where it is used.
    int next_ = 0;
};

}  // namespace

eng::Scene* createArmatureScene(const std::string& name, const std::string& languageCode) {
    // Made before the scene, so a wrong name returns null with no scene created.
    auto* layer = eng::createAutoreleased<ArmatureLayer>(name, languageCode);
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

eng::Scene* createDemoScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    // Unlike createArmatureScene, a layer that fails leaves an empty scene rather than null.
    if (auto* layer = eng::createAutoreleased<DemoLayer>()) scene->addChild(layer);
    return scene;
}

namespace {

class DemoApplication : public eng::Application {
public:
    DemoApplication(std::string armature, std::string language)
        : armature_(std::move(armature)), language_(std::move(language)) {}
    bool applicationDidFinishLaunching() override {
        auto& director = eng::Director::instance();
        eng::Size frame = director.getFrameSize();
        if (armature_.empty()) {
            // The design size equals the frame size, so one design unit is one frame pixel and the
            // candies show at their drawn size.
            director.setDesignResolutionSize(frame.width, frame.height);
            director.runWithScene(createDemoScene());
            return true;
        }
        // The armature as the game lays it out: on the fitted 640 x 960 design area.
        eng::Size design = designSizeForFrame(frame);
        // Has to precede createArmatureScene, whose layer centres itself on the visible rectangle
        // only once, in init.
        director.setDesignResolutionSize(design.width, design.height, eng::ResolutionPolicy::NoBorder);
        eng::Scene* scene = createArmatureScene(armature_, language_);
        if (!scene) {
            std::fprintf(stderr, "gumdroprush: no armature named '%s' in Scenes.xml\n", armature_.c_str());
            // No scene is running yet, so the launch simply fails.
            return false;
        }
        director.runWithScene(scene);
        return true;
    }
    // Must stay the mirror of applicationWillEnterForeground: whatever is stopped here and not
    // started there would stay stopped after the window returns.
    void applicationDidEnterBackground() override {
        eng::Director::instance().stopAnimation();
        eng::Audio::instance().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        eng::Director::instance().startAnimation();
        eng::Audio::instance().resumeBackgroundMusic();
    }

private:
    std::string armature_;  // empty: the renderer demo
    std::string language_;
};

}  // namespace

// Only stores the two strings; the scene is chosen and built at launch, once the director knows
// the frame size.
std::unique_ptr<eng::Application> makeDemoApplication(std::string armature, std::string languageCode) {
    return std::make_unique<DemoApplication>(std::move(armature), std::move(languageCode));
}
