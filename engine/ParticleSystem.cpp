/*
 * Simulates emitters step by step and draws their living particles. update adds particles at the
 * emission rate through addParticle, which fixes a particle's random values and rates of change at
 * birth, then ages the vector and hands survivors to moveParticle; draw only reads the result.
 * total_ caps the vector, and clearing active_ ends emission while older particles live on. The
 * fireworks preset is a set of field values on the same simulation.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr int kMaxParticles = 10000;

Color4F clamp01(const Color4F& c) {
    return Color4F(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                   std::clamp(c.a, 0.f, 1.f));
}

// Particle tints vary continuously; rounding them bounds the tinted copies a texture needs.
float quantised(float v) { return std::round(std::clamp(v, 0.f, 1.f) * 16) / 16; }

// Positive angles turn clockwise with y up, hence the negative sine in b: 90 degrees gives a = 0,
// b = -1, c = 1, d = 0.
AffineTransform placeParticle(Vec2 pos, float degreesClockwise) {
    float r = degreesClockwise * float(M_PI) / 180;
    float c = std::cos(r), s = std::sin(r);
    AffineTransform t;
    t.a = c, t.b = -s, t.c = s, t.d = c, t.tx = pos.x, t.ty = pos.y;
    return t;
}

}  // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* p = new ParticleSystem();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
    Node::init();
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTotalParticles(count);
    return true;
}

// Clamps the cap, so -5 becomes 0 and 20000 becomes 10000. Shrinking drops the particles at the
// end of the vector at once; the emission rate is left as it was.
void ParticleSystem::setTotalParticles(int n) {
    total_ = std::clamp(n, 0, kMaxParticles);
    if (int(particles_.size()) > total_) particles_.resize(size_t(total_));
    particles_.reserve(size_t(total_));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// The generator is not reseeded, so a second run differs from the first unless setSeed is called
// again.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// xorshift32: small, fast and the same on every platform.
float ParticleSystem::random01() {
    // A zero state would stay zero through these shifts, which is why setSeed turns 0 into 1.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
    // 1.
    return float(rng_ >> 8) / float(1u << 24);
}

float ParticleSystem::randomMinus1To1() { return random01() * 2 - 1; }

void ParticleSystem::addParticle() {
    Particle p{};
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    p.pos = Vec2(sourcePosition_.x + posVar_.x * randomMinus1To1(), sourcePosition_.y + posVar_.y * randomMinus1To1());
    auto vary = [this](const Color4F& c, const Color4F& v) {
        return clamp01(Color4F(c.r + v.r * randomMinus1To1(), c.g + v.g * randomMinus1To1(),
                               c.b + v.b * randomMinus1To1(), c.a + v.a * randomMinus1To1()));
    };
    Color4F start = vary(startColor_, startColorVar_), end = vary(endColor_, endColorVar_);
    // A life of 0 is allowed, and this floor keeps the rates below from dividing by it.
    float life = std::max(p.timeToLive, 1e-6f);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    // The sentinel -1 leaves deltaSize at the zero it got from Particle{}, so the size stays
    // constant.
    if (endSize_ != START_SIZE_EQUAL_TO_END_SIZE)
        p.deltaSize = (std::max(0.f, endSize_ + endSizeVar_ * randomMinus1To1()) - p.size) / life;
    float spinStart = startSpin_ + startSpinVar_ * randomMinus1To1();
    float spinEnd = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;
    // draw uses this birth position to hold FREE particles in place when the node moves.
    p.start = position_;
    float a = (angle_ + angleVar_ * randomMinus1To1()) * float(M_PI) / 180;
    float s = speed_ + speedVar_ * randomMinus1To1();
    p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    particles_.push_back(p);
}

// Radial means away from the node's origin, not from sourcePosition_; the tangent is that
// direction turned a quarter counter-clockwise, so (1, 0) gives (0, 1). At the origin there is no
// direction and the division is skipped.
void ParticleSystem::moveParticle(Particle& p, float dt) {
    Vec2 radial;
    float len = p.pos.length();
    if (len > 0) radial = p.pos / len;
    Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
    Vec2 accel = radial * p.radialAccel + tangential + gravity_;
    p.dir = p.dir + accel * dt;
    p.pos = p.pos + p.dir * dt;
    p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                      p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float rate = 1.0f / emissionRate_;
        // Time builds up only below the cap, so a full system does not store a burst for later. At
        // 100 per second a step of 0.025 s adds two particles and carries 0.005 s over.
        if (int(particles_.size()) < total_) emitCounter_ += dt;
        while (int(particles_.size()) < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            moveParticle(p, dt);
            ++i;
        } else {
            // The last particle fills the gap and i stays put, so it gets its own step next; the
            // order in the vector is not kept.
            p = particles_.back();
            particles_.pop_back();
        }
    }
    if (!active_ && particles_.empty() && autoRemove_) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);  // may free this node: nothing may follow
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& xf) {
    float fade = getDisplayedOpacity() / 255.f;
    Rect source = texture_ ? Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh())) : Rect();
    for (const Particle& p : particles_) {
        // If the node moved from x = 10 to x = 30 since the birth, the local x drops by 20 and
        // cancels the move.
        Vec2 at = positionType_ == PositionType::FREE ? p.pos - (position_ - p.start) : p.pos;
        Color4F c = clamp01(p.color);
        c.a *= fade;
        if (!texture_) {
            renderer.fillCircle(at, p.size / 2, xf, c);
            continue;
        }
        Color4F tint(quantised(c.r), quantised(c.g), quantised(c.b), c.a);
        float half = p.size / 2;
        renderer.drawImage(texture_, source, Rect(-half, -half, p.size, p.size), xf * placeParticle(at, p.rotation),
                           tint);
    }
}

// ---------------------------------------------------------------- presets

ParticleSystemQuad* ParticleSystemQuad::create() { return createWithTotalParticles(0); }

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleFireworks* ParticleFireworks::create() { return createWithTotalParticles(1500); }

ParticleFireworks* ParticleFireworks::createWithTotalParticles(int count) {
    auto* p = new ParticleFireworks();
    if (!p->initWithTotalParticles(count)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleFireworks::initWithTotalParticles(int count) {
    // Must come first, since the rate below divides the clamped total_: 1500 / 3.5 is about 429 a
    // second, which keeps the live count near the cap.
    ParticleSystemQuad::initWithTotalParticles(count);
    duration_ = DURATION_INFINITY;
    gravity_ = Vec2(0, -90);
    angle_ = 90;
    angleVar_ = 20;
    speed_ = 180;
    speedVar_ = 50;
    life_ = 3.5f;
    lifeVar_ = 1;
    emissionRate_ = float(total_) / life_;
    startColor_ = Color4F(0.5f, 0.5f, 0.5f, 1);
    startColorVar_ = Color4F(0.5f, 0.5f, 0.5f, 0.1f);
    endColor_ = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    endColorVar_ = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    startSize_ = 8;
    startSizeVar_ = 2;
    endSize_ = START_SIZE_EQUAL_TO_END_SIZE;
    return true;
}

}  // namespace engine
