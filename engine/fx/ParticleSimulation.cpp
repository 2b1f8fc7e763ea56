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
        cycleRate_ = -1;
    }
    emitting_ = true;
    wasPlaying_ = true;
}

void ParticleSimulation::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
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
    // Age and move what is in flight.
    int frames = frameCount(s);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = s.sizeOverLifetime.empty() ? p.startSize : p.startSize * s.sizeOverLifetime.evaluate(life);
        Color k = s.colorStart + (s.colorEnd - s.colorStart) * life;
        p.color = {p.startColor.x * k.x, p.startColor.y * k.y, p.startColor.z * k.z, p.startColor.w * k.w};
        if (s.frameCycles > 0 && frames > 0)
            p.frame =
                (p.startFrame + static_cast<int>(life * s.frameCycles * static_cast<float>(frames))) % frames;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - 1e-5f; });

    // Emit for this step, cycle by cycle.
    if (emitting_) {
        float left = dt;
        // A cycle far shorter than a step cannot make a step run for ever.
        for (int cycles = 0; left > 0 && emitting_ && cycles < kMaxCyclesPerStep; ++cycles) {
            if (cycleRate_ < 0) cycleRate_ = std::max(0.0f, s.rateOverTime.sample(rng));
            float span = s.duration > 0 ? std::min(left, s.duration - time_) : left;
            if (span < 0) span = 0;
            // What cannot be born while the emitter is full is not owed (a huge rate stays a full emitter).
            owed_ = std::min(owed_ + cycleRate_ * span, static_cast<float>(std::max(room(s), 0)) + 0.5f);
            int n = static_cast<int>(owed_ + 1e-4f);  // the tolerance absorbs float drift of the sums
            owed_ -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) spawn(s, pose, rng);
            time_ += span;
            left -= span;
            if (s.duration > 0 && time_ >= s.duration - 1e-6f) {
                if (s.looping) {
                    time_ = 0;
                    cycleRate_ = -1;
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
