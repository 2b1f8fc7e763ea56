// A simulation read rarely holds its particles' motion back, and what it shows when read is exactly what
// reading it after every step shows: the same particles, to the bit, whatever changed between the steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Random.h"
#include "engine/fx/ParticleSimulation.h"

namespace {

using eng::Mat4;
using eng::ParticleSettings;
using eng::ParticleSimulation;

// Compares bytes because == would take 0 and -0 for equal and would find a NaN different from
// itself. Each group of floats is read on from its first member, which relies on x, y, z and w
// lying side by side.
bool sameBits(const eng::Particle& a, const eng::Particle& b) {
    auto f = [](const float* x, const float* y, size_t n) {
        return std::memcmp(x, y, n * sizeof(float)) == 0;
    };
    return f(&a.position.x, &b.position.x, 3) && f(&a.velocity.x, &b.velocity.x, 3) && f(&a.age, &b.age, 1) &&
           f(&a.size, &b.size, 1) && f(&a.color.x, &b.color.x, 4) && a.frame == b.frame;
}

struct Case {
    const char* what;
    eng::ParticleSpace space;
    float lifetime;  // s
    int steps;
    int readEvery;  // steps between the rare reads
};

// Both simulations get the same settings, steps, poses and random seed, so the one difference
// between them is how often their particles are read.
TEST(ParticleSimulationReads, ReadRarelyIsTheSameToTheBitAsReadEveryStep) {
    // A step averages 0.01 s (one of 1/60 and four of 1/120). In the third case the reads are
    // therefore 13 s apart, less than the shortest life of 15 s. In the fourth, readEvery exceeds
    // the step count, which leaves the last step as its one read.
    const Case cases[] = {
        {"world space, short lives", eng::ParticleSpace::World, 0.6f, 400, 37},
        {"local space on a turning emitter", eng::ParticleSpace::Local, 1.5f, 400, 90},
        {"lives longer than the moves held back", eng::ParticleSpace::World, 30, 2600, 1300},
        {"never read until the end", eng::ParticleSpace::World, 2, 900, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSettings s;
        s.simulationSpace = c.space;
        s.rateOverTime = eng::MinMax::between(20, 60);
        s.startLifetime = eng::MinMax::between(c.lifetime * 0.5f, c.lifetime);
        s.startSpeed = eng::MinMax::between(1, 3);
        s.startSize = eng::MinMax::between(0.1f, 0.4f);
        s.gravityModifier = 0.3f;
        s.frameCycles = 2;
        s.colorEnd = {1, 0.5f, 0.2f, 0};
        s.sizeOverLifetime = eng::AnimationCurve::linear(0, 1, 1, 0.2f);
        ParticleSimulation every, rarely;
        // Two generators with one seed; a shared one would deal its numbers out between the
        // simulations and make them differ.
        eng::Random ra(9), rb(9);
        every.setGridFrames(4);
        rarely.setGridFrames(4);
        every.play();
        rarely.play();
        for (int i = 0; i < c.steps; ++i) {
            // The game changes settings and moves the emitter between steps.
            if (i == c.steps / 3) {
                // In the first case this happens at step 133, between the rare reads at 110 and
                // 147, so motion held back from before the change must still use the old values.
                s.gravityModifier = -0.5f;
                s.colorEnd = {0, 1, 0, 0.5f};
            }
            // The curve is swapped apart from the other settings, at step 200 of the first case,
            // between the reads at 184 and 221.
            if (i == c.steps / 2) s.sizeOverLifetime = eng::AnimationCurve::linear(0, 0.5f, 1, 2);
            Mat4 pose = Mat4::trs({0.01f * static_cast<float>(i), 2, 0},
                                  eng::Quat::fromEuler({0, 0, 0.7f * static_cast<float>(i)}), {1, 1, 1});
            float dt = i % 5 == 0 ? 1 / 60.0f : 1 / 120.0f;
            every.step(s, dt, pose, ra);
            rarely.step(s, dt, pose, rb);
            (void)every.particles();
            if (i % c.readEvery == c.readEvery - 1 || i == c.steps - 1) {
                const auto& a = every.particles();
                const auto& b = rarely.particles();
                ASSERT_EQ(a.size(), b.size()) << "step " << i;
                for (size_t k = 0; k < a.size(); ++k) ASSERT_TRUE(sameBits(a[k], b[k])) << "step " << i;
            }
            // The count must agree at each step, including those where the rare reader leaves the
            // particles alone.
            ASSERT_EQ(every.particleCount(), rarely.particleCount());
        }
        // Without this, two empty lists would pass as equal.
        EXPECT_GT(rarely.particleCount(), 0);
    }
}

}  // namespace
