// Particle emitters. Particles are born at the emission rate until the duration has passed
// (duration -1 = forever), each with a life, direction, speed, size and colour drawn around the
// configured values with their variances, and move under gravity. Random numbers come from a
// seedable generator, so a run under stepped time is the same every time. With auto-remove on,
// the system leaves its parent once it has stopped and its last particle has died.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;
    virtual bool initWithTotalParticles(int count);

    // --- emission ---
    void resetSystem();  // restarts emission from no particles
    void stopSystem();   // stops emitting; living particles finish their lives
    bool isActive() const { return active_; }
    int getParticleCount() const { return int(particles_.size()); }
    int getTotalParticles() const { return total_; }
    void setTotalParticles(int n);
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setSeed(uint32_t seed) { rng_ = seed ? seed : 1; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }

    // --- motion ---
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setAngle(float a) { angle_ = a; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    void setLife(float l) { life_ = l; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }

    // --- look ---
    void setTexture(Texture2D* texture);  // retained; none draws round dots
    Texture2D* getTexture() const { return texture_; }
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float s) { endSize_ = s; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartSpin(float s) { startSpin_ = s; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    void setEndSpin(float s) { endSpin_ = s; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    const Color4F& getEndColor() const { return endColor_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "ParticleSystem"; }

    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

protected:
    float random01();     // [0, 1)
    float randomMinus1To1();
    void addParticle();
    void moveParticle(Particle& p, float dt);

    std::vector<Particle> particles_;
    int total_ = 0;
    bool active_ = true;
    float duration_ = DURATION_INFINITY, elapsed_ = 0, emitCounter_ = 0, emissionRate_ = 0;
    bool autoRemove_ = false;
    uint32_t rng_ = 0x2545F491u;
    PositionType positionType_ = PositionType::FREE;
    Vec2 sourcePosition_, posVar_, gravity_;
    float angle_ = 0, angleVar_ = 0, speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float startSize_ = 8, startSizeVar_ = 0, endSize_ = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_ = Color4F(0, 0, 0, 0), endColor_, endColorVar_ = Color4F(0, 0, 0, 0);
    Texture2D* texture_ = nullptr;
};

// The quad-drawing emitter (every particle is a textured square).
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();  // 0 particles until configured
    static ParticleSystemQuad* createWithTotalParticles(int count);
    std::string describe() const override { return "ParticleSystemQuad"; }
};

// Fireworks: particles thrown upwards that fall back under gravity, in warm random colours.
class ParticleFireworks : public ParticleSystemQuad {
public:
    static ParticleFireworks* create();  // 1500 particles
    static ParticleFireworks* createWithTotalParticles(int count);
    bool initWithTotalParticles(int count) override;
    std::string describe() const override { return "ParticleFireworks"; }
};

}  // namespace engine
