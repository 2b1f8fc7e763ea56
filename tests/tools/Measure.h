#pragma once
// Measurements on sample buffers that the sound tests share.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sfxtest {

/// Root mean square of samples [from, to).
inline double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

/// The loudest RMS over windows of `window` samples, stepped by half a window.
inline double loudestWindowRms(const std::vector<float>& s, std::size_t window) {
    double best = 0.0;
    for (std::size_t at = 0; at + window <= s.size(); at += window / 2)
        best = std::max(best, rms(s, at, at + window));
    return best;
}

/// Largest sample-to-sample step inside the buffer (not across its ends).
inline double largestStep(const std::vector<float>& s) {
    double best = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i)
        best = std::max(best, std::abs(static_cast<double>(s[i]) - s[i - 1]));
    return best;
}

/// The step from the last sample back to the first, as a looping player makes it.
inline double seamStep(const std::vector<float>& s) {
    return std::abs(static_cast<double>(s.front()) - s.back());
}

/// Largest change of slope inside the buffer, and the same across the seam (last, first, second sample).
inline double largestBend(const std::vector<float>& s) {
    double best = 0.0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        best = std::max(best, std::abs(static_cast<double>(s[i]) - 2.0 * s[i - 1] + s[i - 2]));
    }
    return best;
}
inline double seamBend(const std::vector<float>& s) {
    const std::size_t n = s.size();
    return std::max(std::abs(static_cast<double>(s[0]) - 2.0 * s[n - 1] + s[n - 2]),
                    std::abs(static_cast<double>(s[1]) - 2.0 * s[0] + s[n - 1]));
}

/// Normalised autocorrelation of a looping buffer at a lag (wrapping around): 1 for a buffer that repeats
/// exactly every `lag` samples.
inline double loopCorrelation(const std::vector<float>& s, std::size_t lag) {
    double cross = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        cross += static_cast<double>(s[i]) * s[(i + lag) % s.size()];
        energy += static_cast<double>(s[i]) * s[i];
    }
    return energy > 0.0 ? cross / energy : 0.0;
}

/// Strongest frequency (Hz) between lo and hi in samples [from, to), searched in `step` Hz steps with a Hann
/// window.
inline double strongestFrequency(const std::vector<float>& s, std::size_t from, std::size_t to, double rate,
                                 double lo, double hi, double step) {
    const double pi = 3.14159265358979323846;
    const std::size_t n = to - from;
    double bestHz = lo, bestPower = -1.0;
    for (double hz = lo; hz <= hi; hz += step) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double w =
                0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
            const double a = 2.0 * pi * hz * static_cast<double>(i) / rate;
            re += w * s[from + i] * std::cos(a);
            im -= w * s[from + i] * std::sin(a);
        }
        const double power = re * re + im * im;
        if (power > bestPower) {
            bestPower = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

}  // namespace sfxtest
