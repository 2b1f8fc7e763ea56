#include "tools/sfx/EngineLoop.h"

#include <cmath>

#include "tools/sfx/Dsp.h"

namespace sfx {
namespace {

constexpr double kSpeedOfSound = 343.0;  // m/s, in the warm exhaust a little more, but close enough

/// One firing of the cylinder as the exhaust valve opens: a quick pressure rise and a short blow-down.
float blowdown(double t) {
    if (t < 0.0) return 0.0f;
    return static_cast<float>((1.0 - std::exp(-t / 0.0003)) * std::exp(-t / 0.0035));
}

/// Adds `amount` of a shape to a periodic buffer at `start`, wrapping past the end back to the beginning.
template <typename Shape>
void addWrapped(std::vector<float>& buffer, int start, int length, Shape shape) {
    const int n = static_cast<int>(buffer.size());
    for (int k = 0; k < length; ++k) {
        int index = ((start + k) % n + n) % n;
        buffer[static_cast<std::size_t>(index)] += shape(k);
    }
}

}  // namespace

int engineCycleSamples(const EngineLoopDesign& design) {
    return static_cast<int>(std::lround(2.0 * 60.0 / design.rpm * kSampleRate));
}

std::vector<float> engineLoop(const EngineLoopDesign& design) {
    const int cycle = engineCycleSamples(design);
    const int n = cycle * design.cycles;
    Noise rng(design.seed);

    // The sources, laid out over one loop length. Everything random is chosen here, once, so that every pass
    // of the filters below sees the same periodic input.
    std::vector<float> firing(static_cast<std::size_t>(n), 0.0f);  // pressure pulses into the exhaust
    std::vector<float> ticks(static_cast<std::size_t>(n), 0.0f);   // valve and piston clicks
    std::vector<float> hiss(static_cast<std::size_t>(n), 0.0f);    // chain, intake and gear whine
    const int pulseLength = samplesFor(0.02);
    const int jitterSamples = samplesFor(design.firingJitter);
    for (int c = 0; c < design.cycles; ++c) {
        const int start = c * cycle + rng.integer(-jitterSamples, jitterSamples + 1);
        const double strength = 1.0 + rng.uniform(-design.firingSpread, design.firingSpread);
        const double grit = rng.uniform(0.15, 0.3);
        Noise burst(rng.integer(1, 1 << 30));
        addWrapped(firing, start, pulseLength, [&](int k) {
            double t = timeOf(k);
            return static_cast<float>(strength * blowdown(t) + grit * burst.next() * std::exp(-t / 0.004));
        });
        // Two crank revolutions: the piston rocks at each top dead centre, the valves seat twice.
        for (double phase : {0.02, 0.5, 0.62, 0.9}) {
            const double level = rng.uniform(0.5, 1.0);
            Noise click(rng.integer(1, 1 << 30));
            addWrapped(ticks, start + static_cast<int>(phase * cycle), samplesFor(0.006), [&](int k) {
                return static_cast<float>(level * click.next() * std::exp(-timeOf(k) / 0.0009));
            });
        }
    }
    for (int i = 0; i < n; ++i) {
        // Mechanical noise swells and fades once per crank revolution.
        double revolution = 2.0 * static_cast<double>(i % cycle) / cycle;
        hiss[static_cast<std::size_t>(i)] =
            static_cast<float>(rng.next() * (0.6 + 0.4 * std::cos(2.0 * kPi * revolution)));
    }

    // The exhaust pipe rings at the odd harmonics of c / 4L; the silencer takes the edge off; the frame and
    // crankcase add a low thump; the valve train rings high and thin.
    const int pipeDelay =
        static_cast<int>(std::lround(2.0 * design.pipeLength / kSpeedOfSound * kSampleRate));
    CombFilter pipe(pipeDelay, design.pipeFeedback, 2500.0);
    OnePole muffler(design.mufflerHz);
    OnePole mufflerSecond(design.mufflerHz * 1.6);
    Resonator body(62.0, 2.5);
    Resonator valveRing(3300.0, 9.0);
    Resonator chainBand(1500.0, 1.5);
    OnePole dcBlock(25.0, OnePole::Mode::HighPass);

    // Three passes over the periodic input: by the last one every filter has forgotten its silent start, so
    // the kept pass repeats exactly and its end runs on into its beginning.
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < n; ++i) {
            const auto s = static_cast<std::size_t>(i);
            float exhaust = mufflerSecond.process(muffler.process(pipe.process(firing[s])));
            float thump = 0.6f * body.process(firing[s]);
            float mechanical = valveRing.process(ticks[s]) + 0.35f * chainBand.process(hiss[s]);
            float y =
                dcBlock.process(exhaust + thump + static_cast<float>(design.mechanicalLevel) * mechanical);
            if (pass == 2) out[s] = y;
        }
    }

    // A little saturation rounds the peaks the way a real silencer does; it acts sample by sample, so the
    // loop stays periodic.
    normalizePeak(out, 1.0f);
    for (float& v : out) v = softClip(v, 1.4f);
    normalizePeak(out, design.peak);
    return out;
}

}  // namespace sfx
