/*
 * Turns an emitter description into moving, coloured quads. A plist that parses is kept as a
 * ParticleConfig in the session's cache, and each system copies its config, so purging the cache
 * leaves running systems alone. An update emits first, then checks the duration, then ages and
 * moves the particles, which stay packed in one vector bounded by maxParticles. Drawing only reads
 * that vector. Random numbers are drawn at emission; the motion afterwards is plain arithmetic on
 * stored rates.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureLoader.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t& seedBase() {
    static uint32_t base = 0x2545F491u;
    return base;
}
uint32_t& systemsCreated() {
    static uint32_t count = 0;
    return count;
}

// Spreads consecutive creation numbers over the whole 32-bit range.
uint32_t mixSeed(uint32_t x) {
    // Each step can be undone (xor-shifts, and multiplications by odd numbers modulo 2^32), so
    // different inputs always give different outputs.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Kept by the session, as the files they come from belong to one game's resources.
struct ConfigCache {
    std::unordered_map<std::string, ParticleConfig> configs;
};

std::unordered_map<std::string, ParticleConfig>& configCache() {
    return Session::current().keep<ConfigCache>().configs;
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

ParticleColor readColor(const PlistValue& root, const std::string& prefix, ParticleColor fallback) {
    ParticleColor c;
    c.r = static_cast<float>(root[prefix + "Red"].asNumber(fallback.r));
    c.g = static_cast<float>(root[prefix + "Green"].asNumber(fallback.g));
    c.b = static_cast<float>(root[prefix + "Blue"].asNumber(fallback.b));
    c.a = static_cast<float>(root[prefix + "Alpha"].asNumber(fallback.a));
    return c;
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root, const std::string& name) {
    if (!root.isDict()) {
        logLine("particles '%s': the root is not a dict", name.c_str());
        return std::nullopt;
    }
    auto num = [&](const char* key, float fallback) {
        return static_cast<float>(root[key].asNumber(fallback));
    };
    ParticleConfig c;
    std::string texture = root["textureFileName"].asString();
    if (!texture.empty()) c.textureFile = resourceSibling(name, texture);
    double maxParticles = root["maxParticles"].asNumber(100);
    // Written as a negated comparison so that NaN, which fails every ordering test, is also caught
    // before the cast to int. Zero passes and gives a system that never emits.
    if (!(maxParticles >= 0) || maxParticles > 100000) {
        logLine("particles '%s': maxParticles %g out of range, using 100", name.c_str(), maxParticles);
        maxParticles = 100;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = num("duration", -1);
    c.lifespan = std::max(0.f, num("particleLifespan", 1));
    c.lifespanVariance = num("particleLifespanVariance", 0);
    // The default rate just sustains a full pool: 100 particles living 2 seconds need 50 per
    // second. A lifespan of zero cannot be divided by, so the rate becomes 0 and nothing is
    // emitted unless the plist sets emissionRate.
    float defaultRate = c.lifespan > 0 ? static_cast<float>(c.maxParticles) / c.lifespan : 0.f;
    c.emissionRate = std::max(0.f, num("emissionRate", defaultRate));
    c.angle = num("angle", 90);
    c.angleVariance = num("angleVariance", 0);
    c.speed = num("speed", 100);
    c.speedVariance = num("speedVariance", 0);
    c.gravity = Vec2(num("gravityx", 0), num("gravityy", 0));
    c.radialAcceleration = num("radialAcceleration", 0);
    c.radialAccelerationVariance = num("radialAccelVariance", 0);
    c.tangentialAcceleration = num("tangentialAcceleration", 0);
    c.tangentialAccelerationVariance = num("tangentialAccelVariance", 0);
    c.sourcePositionVariance = Vec2(num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0));
    c.startSize = num("startParticleSize", 32);
    c.startSizeVariance = num("startParticleSizeVariance", 0);
    c.finishSize = num("finishParticleSize", -1);
    c.finishSizeVariance = num("finishParticleSizeVariance", 0);
    c.rotationStart = num("rotationStart", 0);
    c.rotationStartVariance = num("rotationStartVariance", 0);
    c.rotationEnd = num("rotationEnd", 0);
    c.rotationEndVariance = num("rotationEndVariance", 0);
    c.startColor = readColor(root, "startColor", ParticleColor{1, 1, 1, 1});
    c.startColorVariance = readColor(root, "startColorVariance", ParticleColor{0, 0, 0, 0});
    c.finishColor = readColor(root, "finishColor", ParticleColor{1, 1, 1, 0});
    c.finishColorVariance = readColor(root, "finishColorVariance", ParticleColor{0, 0, 0, 0});
    c.additive = root["blendAdditive"].asBool(false);
    return c;
}

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    auto& cache = configCache();
    auto it = cache.find(plistName);
    if (it == cache.end()) {
        std::optional<PlistValue> root = loadPlistResource(plistName);
        // Failures are not cached, so the next call reads the plist again.
        if (!root) return nullptr;
        std::optional<ParticleConfig> config = ParticleConfig::fromPlist(*root, plistName);
        if (!config) return nullptr;
        it = cache.emplace(plistName, *config).first;
    }
    return createWithConfig(it->second);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createAutoreleased<ParticleSystem>(config);
}

void ParticleSystem::purgeCache() { configCache().clear(); }

// The count goes back to zero with the base, so the same creation order after this call yields the
// same seeds. Systems that already exist keep their streams.
void ParticleSystem::setSeedBase(uint32_t seed) {
    seedBase() = seed;
    systemsCreated() = 0;
}

ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool ParticleSystem::init(const ParticleConfig& config) {
    if (!Node::init()) return false;
    config_ = config;
    if (!config_.textureFile.empty()) texture_ = TextureCache::instance().addImage(config_.textureFile);
    setSeed(mixSeed(seedBase() + 0x9E3779B9u * ++systemsCreated()));
    // update never lets the vector grow past maxParticles, so emission does not reallocate it.
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    scheduleUpdate();
    return true;
}

// Advances the state and returns its top 24 bits divided by 2^24, which a float holds exactly, so
// the result is at least 0 and below 1. A zero state would stay zero for ever, which is why
// setSeed replaces it.
float ParticleSystem::random01() {
    // xorshift32: small, fast and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

// The random stream is not reseeded, so a restarted system goes on with new values instead of
// repeating its first run.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Settles a particle's whole life: random start and end values become per-second rates that update
// applies. Each call to randomMinus1To1 advances the system's stream, so adding, dropping or
// reordering a draw changes its later particles. A variance is a half-width: speed 100 with
// variance 20 gives 80 up to just under 120.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    p.position = Vec2(c.sourcePositionVariance.x * randomMinus1To1(), c.sourcePositionVariance.y * randomMinus1To1());
    ParticleColor start{clamp01(c.startColor.r + c.startColorVariance.r * randomMinus1To1()),
                        clamp01(c.startColor.g + c.startColorVariance.g * randomMinus1To1()),
                        clamp01(c.startColor.b + c.startColorVariance.b * randomMinus1To1()),
                        clamp01(c.startColor.a + c.startColorVariance.a * randomMinus1To1())};
    ParticleColor end{clamp01(c.finishColor.r + c.finishColorVariance.r * randomMinus1To1()),
                      clamp01(c.finishColor.g + c.finishColorVariance.g * randomMinus1To1()),
                      clamp01(c.finishColor.b + c.finishColorVariance.b * randomMinus1To1()),
                      clamp01(c.finishColor.a + c.finishColorVariance.a * randomMinus1To1())};
    // A particle that lives no time still needs finite deltas.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    p.colorDelta = ParticleColor{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                                 (end.a - start.a) / life};
    p.size = std::max(0.f, c.startSize + c.startSizeVariance * randomMinus1To1());
    // A negative finishSize means the particle keeps its start size, and no random number is
    // drawn. Otherwise a size of 32 shrinking to 8 over 2 seconds gives -12 per second.
    if (c.finishSize < 0) {
        p.sizeDelta = 0;
    } else {
        float endSize = std::max(0.f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.sizeDelta = (endSize - p.size) / life;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.rotationDelta = (endRotation - p.rotation) / life;
    float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kPi / 180.f;
    float speed = c.speed + c.speedVariance * randomMinus1To1();
    // A velocity in units per second, not a unit vector: angle 90 and speed 100 give about (0,
    // 100).
    p.direction = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * randomMinus1To1();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * randomMinus1To1();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    const std::size_t capacity = static_cast<std::size_t>(config_.maxParticles);
    if (active_ && config_.emissionRate > 0) {
        // Fractions carry over between updates: a rate of 100 with dt 0.016 adds 1.6, so one
        // particle is emitted and 0.6 waits for the next update.
        if (particles_.size() < capacity) emitCounter_ += dt * config_.emissionRate;
        while (emitCounter_ >= 1.f && particles_.size() < capacity) {
            emitOne();
            emitCounter_ -= 1.f;
        }
        // A full pool does not bank emissions for later.
        if (particles_.size() >= capacity) emitCounter_ = std::min(emitCounter_, 1.f);
    }
    elapsed_ += dt;
    // Checked after emission, so a duration of 0 still gets one update of emission. A negative
    // duration never ends by itself.
    if (active_ && config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // same pass. This takes constant time but does not keep the order in which particles
            // are drawn.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        float len = p.position.length();
        if (len > 0) radial = p.position * (1.f / len);
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        p.direction = p.direction + accel * dt;
        p.position = p.position + p.direction * dt;
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        ++i;
    }

    // Removal comes last because the parent may hold the last reference; no member is touched
    // after it.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

std::size_t ParticleSystem::drawParticles(RenderQueue& queue, const AffineTransform& world, uint8_t opacity,
                                          std::size_t maxQuads) {
    if (!texture_) return 0;
    std::size_t drawn = 0;
    const BlendMode blend = getBlendMode();
    for (const Particle& p : particles_) {
        if (drawn >= maxQuads) break;
        float half = p.size * 0.5f;
        if (half <= 0) continue;
        float a = clamp01(p.color.a) * static_cast<float>(opacity);
        Color4B col;
        // Colour is stored multiplied by alpha, and 0.5 is added so that the cast rounds. With
        // alpha 0.5 and opacity 255, a is 127.5 and is stored as 128, and full red also becomes
        // 128. The clamps belong here because update does not limit the colours it steps.
        col.a = static_cast<uint8_t>(a + 0.5f);
        col.r = static_cast<uint8_t>(clamp01(p.color.r) * a + 0.5f);
        col.g = static_cast<uint8_t>(clamp01(p.color.g) * a + 0.5f);
        col.b = static_cast<uint8_t>(clamp01(p.color.b) * a + 0.5f);
        // Rotation is clockwise on screen, y up.
        float rad = p.rotation * kPi / 180.f;
        float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](Vertex& v, float x, float y, float u, float tv) {
            // The corner is turned around the particle's centre first and only then taken through
            // the system's transform, so a parent's rotation and scale act on the quad as well.
            Vec2 local(p.position.x + x * cs + y * sn, p.position.y - x * sn + y * cs);
            Vec2 w = world.apply(local);
            v.x = w.x;
            v.y = w.y;
            v.u = u;
            v.v = tv;
            v.color = col;
        };
        Quad q;
        corner(q.bl, -half, -half, 0.f, 1.f);
        corner(q.br, half, -half, 1.f, 1.f);
        corner(q.tl, -half, half, 0.f, 0.f);
        corner(q.tr, half, half, 1.f, 0.f);
        queue.push(texture_.get(), blend, q);
        ++drawn;
    }
    return drawn;
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) {
    drawParticles(queue, world, opacity, std::numeric_limits<std::size_t>::max());
}

}  // namespace eng
