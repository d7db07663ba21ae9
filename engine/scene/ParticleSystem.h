#pragma once
// Particle emitters read from a particle plist (docs/resource-formats.md). Particles live in
// the system's own space, so moving the system moves its whole cloud. Each system draws from
// its own random stream: seeded in creation order from a process-wide base, so a headless run
// with the same inputs makes the same sparks, and the game's own random numbers are untouched.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Plist.h"
#include "engine/scene/Node.h"

namespace eng {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleConfig {
    std::string textureFile;  // relative to the resource root
    int maxParticles = 100;
    float duration = -1;
    float emissionRate = 100;
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;
    float speed = 100, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    Vec2 sourcePositionVariance;
    float startSize = 32, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor, finishColorVariance{0, 0, 0, 0};
    bool additive = false;

    // From a parsed particle plist; `name` is the plist's resource name (the texture is
    // relative to its folder). Null (one log line) when the root is not a dict.
    static std::optional<ParticleConfig> fromPlist(const PlistValue& root, const std::string& name);
};

class ParticleSystem : public Node {
public:
    // Reads and caches the plist; null (one log line) when missing or malformed.
    static ParticleSystem* create(const std::string& plistName);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    static void purgeCache();
    // Where the per-system streams start; the host sets it from its seed (virtual clock).
    static void setSeedBase(uint32_t seed);

    ParticleSystem();
    using Node::init;
    bool init(const ParticleConfig& config);

    // Removes itself from its parent once emission is over and the last particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Restarts emission from nothing.
    void resetSystem();
    // Stops emitting; live particles play out.
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& getConfig() const { return config_; }
    Texture* getTexture() const { return texture_.get(); }
    BlendMode getBlendMode() const { return config_.additive ? BlendMode::Additive : BlendMode::Alpha; }
    void setSeed(uint32_t seed) { rng_ = seed ? seed : 0x9E3779B9u; }

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) override;
    // Pushes at most maxQuads particles; returns how many it pushed (the batch node's budget).
    std::size_t drawParticles(RenderQueue& queue, const AffineTransform& world, uint8_t opacity,
                              std::size_t maxQuads);

    struct Particle {
        Vec2 position, direction;
        float radialAccel = 0, tangentialAccel = 0;
        float size = 0, sizeDelta = 0;
        float rotation = 0, rotationDelta = 0;
        ParticleColor color, colorDelta;
        float timeToLive = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    float randomMinus1To1() { return random01() * 2.f - 1.f; }
    void emitOne();

    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    uint32_t rng_ = 1;
};

}  // namespace eng
