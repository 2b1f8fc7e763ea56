/*
 * Turns seeds, frequencies and times into samples, one at a time, and then shapes whole buffers in
 * place. Noise, oscillators and filters carry state from call to call, so the order and number of
 * calls decide the output, and each independent voice or signal needs its own object. The
 * envelopes are pure functions of time that a caller multiplies onto a signal. The comb runs its
 * feedback through a one-pole filter, and the normaliser takes its scale from the peak
 * measurement.
 */
#include "tools/sfx/Dsp.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sfx {

int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

// ---- Noise ----

std::uint64_t Noise::nextBits() {
    // Only this addition changes state_; the mixing below works on a copy, so a seed of 0 works
    // like any other.
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Noise::uniform(double lo, double hi) {
    // The top 53 bits give an exact double in [0, 1).
    double unit = static_cast<double>(nextBits() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * unit;
}

float Noise::next() {
    return static_cast<float>(uniform(-1.0, 1.0));
}

int Noise::integer(int lo, int hi) {
    // Widening before the subtraction keeps a large range from overflowing int. For lo = -11 and
    // hi = 12 the span is 23, giving -11 to 11; equal bounds would divide by zero.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return lo + static_cast<int>(nextBits() % span);
}

// ---- Oscillator ----

void Oscillator::advance(double hz) {
    phase_ += hz / kSampleRate;
    // Dropping whole turns keeps precision over long sounds, and floor also wraps a negative
    // phase: -0.1 becomes 0.9.
    phase_ -= std::floor(phase_);
}

float Oscillator::sine(double hz) {
    float out = static_cast<float>(std::sin(2.0 * kPi * phase_));
    advance(hz);
    return out;
}

float Oscillator::harmonics(double hz, int maxHarmonic, double rolloff) {
    double sum = 0.0;
    // The limit is 19845 Hz, so a 2000 Hz tone stops after k = 9. Wrapping phase_ causes no jump
    // because k is whole.
    for (int k = 1; k <= maxHarmonic && k * hz < 0.45 * kSampleRate; ++k) {
        sum += std::sin(2.0 * kPi * k * phase_) / std::pow(k, rolloff);
    }
    advance(hz);
    return static_cast<float>(sum);
}

// ---- Envelopes ----

float attackDecay(double t, double attack, double decay) {
    if (t <= 0.0) return 0.0f;
    // With attack 0 this branch is never taken, which avoids the division by zero.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float attackHoldRelease(double t, double attack, double length, double release) {
    if (t <= 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    if (t < length) return 1.0f;
    if (release <= 0.0 || t >= length + release) return 0.0f;
    return static_cast<float>(1.0 - (t - length) / release);
}

// ---- OnePole ----

OnePole::OnePole(double cutoffHz, Mode mode) : mode_(mode) {
    setCutoff(cutoffHz);
}

void OnePole::setCutoff(double cutoffHz) {
    a_ = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate);
}

float OnePole::process(float x) {
    // The state is updated first, so the high-pass output subtracts the new low-pass value.
    low_ += a_ * (x - low_);
    return static_cast<float>(mode_ == Mode::LowPass ? low_ : x - low_);
}

// ---- Resonator ----

Resonator::Resonator(double hz, double q) {
    // Band-pass with constant 0 dB peak gain.
    double w = 2.0 * kPi * hz / kSampleRate;
    double alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Resonator::process(float x) {
    double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older input must move before x1_ is overwritten; the outputs below follow the same
    // order.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

// ---- CombFilter ----

CombFilter::CombFilter(int delaySamples, double feedback, double dampingHz)
    : line_(static_cast<std::size_t>(std::max(delaySamples, 1)), 0.0f),
      feedback_(feedback),
      damping_(dampingHz) {}

float CombFilter::process(float x) {
    // This slot was written line_.size() calls ago and must be read before y replaces it.
    float delayed = line_[pos_];
    float y = x + static_cast<float>(feedback_) * damping_.process(delayed);
    line_[pos_] = y;
    pos_ = (pos_ + 1) % line_.size();
    return y;
}

// ---- Buffer helpers ----

float softClip(float x, float drive) {
    return static_cast<float>(std::tanh(drive * x) / std::tanh(static_cast<double>(drive)));
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void normalizePeak(std::vector<float>& samples, float peak) {
    float current = peakOf(samples);
    // An empty or silent buffer leaves here, before the division by its peak.
    if (current <= 0.0f) return;
    float scale = peak / current;
    for (float& s : samples) s *= scale;
}

void removeDc(std::vector<float>& samples) {
    if (samples.empty()) return;
    double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    for (float& s : samples) s = static_cast<float>(s - mean);
}

void fadeEdges(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds) {
    const int n = static_cast<int>(samples.size());
    // Clamping to n keeps both loops inside a short buffer, where the fades may overlap and
    // multiply.
    const int in = std::min(samplesFor(fadeInSeconds), n);
    const int out = std::min(samplesFor(fadeOutSeconds), n);
    for (int i = 0; i < in; ++i) {
        samples[static_cast<std::size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    }
    for (int i = 0; i < out; ++i) {
        // i = 0 is the last sample, which ends at exactly 0.
        samples[static_cast<std::size_t>(n - 1 - i)] *=
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
    }
}

}  // namespace sfx
