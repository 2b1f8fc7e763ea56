#pragma once
// Small signal-processing pieces for the sound generator: seeded noise, oscillators, envelopes and filters.
// Everything is deterministic: the same seed and the same calls give the same samples on every machine
// (no std:: random distributions, whose output differs between standard libraries).
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 44100;  ///< samples per second of every generated sound
inline constexpr double kPi = 3.14159265358979323846;

/// Number of samples in a span of time (rounded to the nearest sample).
int samplesFor(double seconds);
/// Time of a sample index, in seconds.
inline double timeOf(int index) {
    return static_cast<double>(index) / kSampleRate;
}

/// Uniform white noise from a 64-bit seed (splitmix64). Output in [-1, 1).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}

    /// Next noise sample, uniform in [-1, 1).
    float next();
    /// Next value, uniform in [lo, hi).
    double uniform(double lo, double hi);
    /// Next integer, uniform in [lo, hi); needs lo < hi.
    int integer(int lo, int hi);

private:
    std::uint64_t nextBits();
    std::uint64_t state_;
};

/// Sine oscillator with a running phase, so that the frequency may change from sample to sample without a
/// jump in the waveform.
class Oscillator {
public:
    explicit Oscillator(double phaseTurns = 0.0) : phase_(phaseTurns) {}

    /// Advances by one sample at the given frequency (Hz, 0..kSampleRate/2) and returns sin of the phase.
    float sine(double hz);
    /// Band-limited sawtooth-like tone: the sum of harmonics k = 1.. with amplitude 1/k^rolloff, leaving out
    /// those above 0.45 * kSampleRate. rolloff 1 is a sawtooth, larger values are duller. Peak about 1..2.
    float harmonics(double hz, int maxHarmonic, double rolloff);
    /// Current phase in turns (0..1).
    double phase() const { return phase_; }

private:
    void advance(double hz);
    double phase_;  ///< turns, kept in 0..1
};

/// Linear attack followed by an exponential decay: 0 at t <= 0, 1 at t = attack, then exp(-(t-attack)/decay).
/// Times in seconds; attack >= 0, decay > 0.
float attackDecay(double t, double attack, double decay);

/// Attack, hold at 1, then linear release to 0: a note of a given length. Times in seconds, all >= 0;
/// the envelope is 0 before t = 0 and after length + release.
float attackHoldRelease(double t, double attack, double length, double release);

/// One-pole filter y += a (x - y): a gentle 6 dB per octave low-pass, or the matching high-pass (x - low).
class OnePole {
public:
    enum class Mode { LowPass, HighPass };

    /// cutoffHz in 0..kSampleRate/2; the gain at cutoffHz is about -3 dB while cutoffHz << kSampleRate.
    OnePole(double cutoffHz, Mode mode = Mode::LowPass);

    /// Changes the cutoff (Hz) without resetting the filter's memory.
    void setCutoff(double cutoffHz);
    float process(float x);
    void reset() { low_ = 0.0; }

private:
    double a_ = 0.0;    ///< smoothing coefficient 0..1
    double low_ = 0.0;  ///< low-pass state
    Mode mode_;
};

/// Two-pole band-pass resonator (a biquad with 0 dB gain at its centre): rings at hz for about q/(pi*hz)
/// seconds after a kick.
class Resonator {
public:
    /// hz in 0..kSampleRate/2, q > 0 (bandwidth = hz / q).
    Resonator(double hz, double q);
    float process(float x);

private:
    double b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;  ///< normalised biquad coefficients (b1 is 0)
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;  ///< previous inputs and outputs
};

/// Feedback comb: y[n] = x[n] + feedback * lowpass(y[n - delay]). With a negative feedback it rings at the
/// odd harmonics of 1 / (2 * delay), like a pipe open at its far end. The low-pass in the loop damps the
/// upper harmonics faster than the lower ones.
class CombFilter {
public:
    /// delaySamples >= 1; |feedback| < 1 keeps it stable; dampingHz is the loop low-pass cutoff (Hz).
    CombFilter(int delaySamples, double feedback, double dampingHz);
    float process(float x);

private:
    std::vector<float> line_;  ///< the last delaySamples outputs, a ring buffer
    std::size_t pos_ = 0;      ///< ring position of the oldest output
    double feedback_;
    OnePole damping_;
};

/// Soft saturation: tanh(drive * x) / tanh(drive), so that |x| <= 1 maps onto |y| <= 1. drive > 0.
float softClip(float x, float drive);

/// Largest absolute sample value (0 for an empty buffer).
float peakOf(const std::vector<float>& samples);
/// Scales the buffer so that its largest absolute value is `peak` (0..1). A silent buffer stays silent.
void normalizePeak(std::vector<float>& samples, float peak);
/// Subtracts the buffer's mean.
void removeDc(std::vector<float>& samples);
/// Raises the first fadeInSeconds and lowers the last fadeOutSeconds with a half-cosine, so that the buffer
/// starts and ends at silence.
void fadeEdges(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds);

}  // namespace sfx
