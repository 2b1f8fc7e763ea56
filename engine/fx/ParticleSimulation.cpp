#include "engine/fx/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace eng {

static constexpr int kMaxCyclesPerStep = 1000;

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSimulation::play() {
    if (!emitting_) {
        time_ = 0;
        owed_ = 0;
        cycleRateAt_ = -1;
    }
    emitting_ = true;
    wasPlaying_ = true;
}

void ParticleSimulation::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) clear();
}

void ParticleSimulation::clear() {
    particles_.clear();
    firstMove_.clear();
    moves_.clear();
}

const std::vector<Particle>& ParticleSimulation::particles() const {
    catchUp();
    return particles_;
}

void ParticleSimulation::catchUp() const {
    if (moves_.empty()) return;
    const size_t n = moves_.size();
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (firstMove_[i] >= n) continue;  // born after the last move: as it was born
        Particle& p = particles_[i];
        for (size_t k = firstMove_[i]; k < n; ++k) {
            p.velocity += moves_[k].gravity * moves_[k].dt;
            p.position += p.velocity * moves_[k].dt;
        }
        // Size and colour as the last step left them: from its settings and the age now.
        float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const AnimationCurve& size = look_.sizeOverLifetime;
        p.size = size.empty() ? p.startSize : p.startSize * size.evaluate(life);
        Color k = look_.colorStart + (look_.colorEnd - look_.colorStart) * life;
        p.color = {p.startColor.x * k.x, p.startColor.y * k.y, p.startColor.z * k.z, p.startColor.w * k.w};
    }
    moves_.clear();
    std::fill(firstMove_.begin(), firstMove_.end(), 0u);
}

void ParticleSimulation::dropOldMoves() {
    uint32_t oldest = static_cast<uint32_t>(moves_.size());
    for (uint32_t f : firstMove_) oldest = std::min(oldest, f);
    if (oldest == 0) return;
    moves_.erase(moves_.begin(), moves_.begin() + oldest);
    for (uint32_t& f : firstMove_) f -= oldest;
}

void ParticleSimulation::keepLook(const ParticleSettings& s) {
    look_.colorStart = s.colorStart;
    look_.colorEnd = s.colorEnd;
    const auto& a = look_.sizeOverLifetime.keys();
    const auto& b = s.sizeOverLifetime.keys();
    bool same = a.size() == b.size() &&
                std::equal(a.begin(), a.end(), b.begin(), [](const Keyframe& x, const Keyframe& y) {
                    return x.time == y.time && x.value == y.value && x.inTangent == y.inTangent &&
                           x.outTangent == y.outTangent;
                });
    if (!same) look_.sizeOverLifetime = s.sizeOverLifetime;
}

void ParticleSimulation::setSprite(int slot, std::shared_ptr<Sprite> sprite) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= sprites_.size()) sprites_.resize(static_cast<size_t>(slot) + 1);
    sprites_[static_cast<size_t>(slot)] = std::move(sprite);
}

const std::shared_ptr<Sprite>& ParticleSimulation::sprite(int slot) const {
    static const std::shared_ptr<Sprite> none;
    if (slot < 0 || static_cast<size_t>(slot) >= sprites_.size()) return none;
    return sprites_[static_cast<size_t>(slot)];
}

int ParticleSimulation::frameCount(const ParticleSettings& s) const {
    if (s.textureSheetMode == SheetMode::Sprites) return std::max(1, spriteCount());
    return gridFrames_;
}

void ParticleSimulation::spawn(const ParticleSettings& s, const Mat4& pose, Random& rng) {
    if (room(s) <= 0) return;
    Vec2 pos, dir{0, 1};
    switch (s.shape) {
        case ParticleShape::Point: {
            float a = rng.range(0.0f, 360.0f);
            dir = Vec2{1, 0}.rotated(a);
            break;
        }
        case ParticleShape::Circle: {
            float a = rng.range(0.0f, 360.0f);
            float r = s.radius * std::sqrt(rng.value());
            dir = Vec2{1, 0}.rotated(a);
            pos = dir * r;
            break;
        }
        case ParticleShape::Box:
            pos = {rng.range(-0.5f, 0.5f) * s.boxSize.x, rng.range(-0.5f, 0.5f) * s.boxSize.y};
            break;
        case ParticleShape::Cone: {
            // Across the base line the spread opens from -angle on the left to +angle on the right.
            float t = rng.range(-1.0f, 1.0f);
            pos = {t * s.radius, 0};
            dir = Vec2{0, 1}.rotated(-t * s.angle);
            break;
        }
    }
    if (s.shapeRotation != 0) {
        pos = pos.rotated(s.shapeRotation);
        dir = dir.rotated(s.shapeRotation);
    }
    Particle p;
    p.position = pose.transformPoint(Vec3(pos, 0));
    Vec3 worldDir = pose.transformVector(Vec3(dir, 0)).normalized();
    p.velocity = worldDir * s.startSpeed.sample(rng);
    p.lifetime = std::max(s.startLifetime.sample(rng), 1e-4f);
    p.startSize = p.size = s.startSize.sample(rng);
    p.rotation = s.startRotation.sample(rng);
    p.startColor = p.color = s.startColor.sample(rng);
    int frames = frameCount(s);
    p.startFrame = p.frame = s.randomStartFrame && frames > 1 ? rng.range(0, frames) : 0;
    if (!s.sizeOverLifetime.empty()) p.size = p.startSize * s.sizeOverLifetime.evaluate(0);
    p.color = Color{p.startColor.x * s.colorStart.x, p.startColor.y * s.colorStart.y,
                    p.startColor.z * s.colorStart.z, p.startColor.w * s.colorStart.w};
    particles_.push_back(p);
    firstMove_.push_back(static_cast<uint32_t>(moves_.size()));
}

int ParticleSimulation::room(const ParticleSettings& s) const {
    return std::clamp(s.maxParticles, 0, kMaxParticlesPerSystem) - static_cast<int>(particles_.size());
}

void ParticleSimulation::emit(const ParticleSettings& s, int n, const Mat4& emitterToWorld, Random& rng) {
    const Mat4 pose = s.simulationSpace == ParticleSpace::Local ? Mat4{} : emitterToWorld;
    n = std::min(n, std::max(room(s), 0));
    for (int i = 0; i < n; ++i) spawn(s, pose, rng);
    if (n > 0) wasPlaying_ = true;
}

bool ParticleSimulation::step(const ParticleSettings& s, float dt, const Mat4& emitterToWorld, Random& rng) {
    if (dt < 0) dt = 0;
    // In local space particles are born at the emitter's origin frame and gravity still pulls toward
    // world -y, seen from the emitter.
    const bool local = s.simulationSpace == ParticleSpace::Local;
    const Mat4 pose = local ? Mat4{} : emitterToWorld;
    Vec3 gravity{0, -kGravity * s.gravityModifier, 0};
    if (local && s.gravityModifier != 0) gravity = emitterToWorld.inverse().transformVector(gravity);
    // Age what is in flight; its move (and the size and colour it comes to) is held for particles().
    int frames = frameCount(s);
    if (!particles_.empty()) {
        if (moves_.size() >= kMaxHeldMoves) dropOldMoves();
        if (moves_.size() >= kMaxHeldMoves) catchUp();
        moves_.push_back({dt, gravity});
        keepLook(s);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        if (s.frameCycles > 0 && frames > 0) {
            float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            p.frame =
                (p.startFrame + static_cast<int>(life * s.frameCycles * static_cast<float>(frames))) % frames;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (particles_[i].age >= particles_[i].lifetime - 1e-5f) continue;
        particles_[kept] = particles_[i];
        firstMove_[kept] = firstMove_[i];
        ++kept;
    }
    particles_.resize(kept);
    firstMove_.resize(kept);
    if (particles_.empty()) moves_.clear();

    // Emit for this step, cycle by cycle.
    if (emitting_) {
        float left = dt;
        // A cycle far shorter than a step cannot make a step run for ever.
        for (int cycles = 0; left > 0 && emitting_ && cycles < kMaxCyclesPerStep; ++cycles) {
            // A random rate draws where it lies between its bounds once a cycle; the bounds themselves are
            // read every step, so a rate the game sets takes effect at once.
            if (cycleRateAt_ < 0) cycleRateAt_ = s.rateOverTime.random ? rng.value() : 0;
            const MinMax& r = s.rateOverTime;
            float rate = std::max(0.0f, r.random ? r.min + (r.max - r.min) * cycleRateAt_ : r.min);
            float span = s.duration > 0 ? std::min(left, s.duration - time_) : left;
            if (span < 0) span = 0;
            // What cannot be born while the emitter is full is not owed (a huge rate stays a full emitter).
            owed_ = std::min(owed_ + rate * span, static_cast<float>(std::max(room(s), 0)) + 0.5f);
            int n = static_cast<int>(owed_ + 1e-4f);  // the tolerance absorbs float drift of the sums
            owed_ -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) spawn(s, pose, rng);
            time_ += span;
            left -= span;
            if (s.duration > 0 && time_ >= s.duration - 1e-6f) {
                if (s.looping) {
                    time_ = 0;
                    cycleRateAt_ = -1;
                } else {
                    emitting_ = false;
                }
            }
            if (span == 0 && left > 0 && s.duration <= 0) break;
        }
    }

    if (wasPlaying_ && !isPlaying()) {
        wasPlaying_ = false;
        return true;
    }
    return false;
}

}  // namespace eng
