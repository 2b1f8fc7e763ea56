/*
 * Checks the sound generators, filters, envelopes and buffer helpers against values known from
 * theory, with no reference recordings. Filters are measured by feeding them a sine and comparing
 * loudness out with loudness in, once the start-up transient has passed. Oscillators, noise and
 * filters carry state from sample to sample, so each measurement starts with fresh objects, and
 * two sequences are compared by advancing both in step. Tolerances leave room for sampling and
 * statistical error.
 */
#include "tools/sfx/Dsp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/Measure.h"

namespace {

using sfx::kSampleRate;

/// Steady-state gain of a filter for a sine at hz: output RMS over input RMS after the filter has settled.
template <typename Filter>
double gainAt(Filter& filter, double hz) {
    // The filter is taken by reference and keeps its state afterwards, so a second measurement
    // needs a new one.
    sfx::Oscillator osc;
    // Half a second of measuring holds 10 whole cycles even at 20 Hz, the lowest tone used here,
    // so a partial cycle does not skew the RMS.
    const int settle = kSampleRate / 2, measure = kSampleRate / 2;
    std::vector<float> in, out;
    for (int i = 0; i < settle + measure; ++i) {
        float x = osc.sine(hz);
        float y = filter.process(x);
        if (i >= settle) {
            in.push_back(x);
            out.push_back(y);
        }
    }
    return sfxtest::rms(out, 0, out.size()) / sfxtest::rms(in, 0, in.size());
}

TEST(Noise, SameSeedSameSequenceOtherSeedOtherSequence) {
    sfx::Noise a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 1000; ++i) {
        float va = a.next();
        ASSERT_EQ(va, b.next());
        // All three generators advance once per round; up to nine chance matches with the other
        // seed are tolerated.
        if (va != c.next()) ++differ;
    }
    EXPECT_GT(differ, 990);
}

TEST(Noise, StaysInRangeWithZeroMeanAndFlatSpread) {
    sfx::Noise noise(7);
    double sum = 0.0, square = 0.0;
    int low = 0;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        float v = noise.next();
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
        square += static_cast<double>(v) * v;
        // The range below -0.5 is 0.5 of the full width 2, hence the expected share of 0.25. It
        // catches a lopsided spread that mean and variance could miss.
        if (v < -0.5f) ++low;
    }
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(square / count, 1.0 / 3.0, 0.01);  // variance of uniform -1..1
    EXPECT_NEAR(static_cast<double>(low) / count, 0.25, 0.01);

    for (int i = 0; i < 10000; ++i) {
        // The upper bound is exclusive: -3 to 3 may come out, 4 may not.
        int k = noise.integer(-3, 4);
        ASSERT_GE(k, -3);
        ASSERT_LT(k, 4);
    }
}

TEST(Oscillator, SineHasTheAskedFrequencyAndUnitPeak) {
    for (double hz : {15.0, 440.0, 5000.0}) {
        sfx::Oscillator osc;
        int crossings = 0;
        float prev = osc.sine(hz), peak = 0.0f;
        for (int i = 1; i < kSampleRate; ++i) {
            float v = osc.sine(hz);
            // A sine rises through zero once per cycle, so one second of samples counts its
            // frequency, give or take one for the cycle cut at the ends.
            if (prev < 0.0f && v >= 0.0f) ++crossings;
            peak = std::max(peak, std::abs(v));
            prev = v;
        }
        EXPECT_NEAR(crossings, hz, 1.0) << hz << " Hz";
        EXPECT_NEAR(peak, 1.0f, 1e-3f) << hz << " Hz";
    }
}

TEST(Oscillator, HarmonicsLeaveOutEverythingAboveTheBand) {
    // At 12 kHz the second harmonic (24 kHz) would fold back; only the fundamental may remain.
    sfx::Oscillator tone, pure;
    for (int i = 0; i < 2000; ++i) ASSERT_NEAR(tone.harmonics(12000.0, 16, 1.0), pure.sine(12000.0), 1e-5f);
    // At 100 Hz all 16 harmonics are present: a sawtooth-like ramp with a large peak.
    sfx::Oscillator saw;
    std::vector<float> s;
    // At 44.1 kHz, 441 samples are one full cycle of 100 Hz, so the ramp's peak is included. A
    // lone unit sine would stop at 1, short of the 1.5 asked for.
    for (int i = 0; i < 441; ++i) s.push_back(saw.harmonics(100.0, 16, 1.0));
    EXPECT_GT(sfx::peakOf(s), 1.5f);
}

TEST(Envelopes, TakeTheirShapeAtKeyTimes) {
    struct Case {
        double t;
        // Decay counts from the end of the attack: at t = 0.11 that is 0.1 / 0.1, giving exp(-1),
        // and at t = 0.6 it is 0.59 / 0.1, giving exp(-5.9).
        float attackDecay;        // attack 0.01, decay 0.1
        // The length includes the attack, and the release follows it in a straight line: at t =
        // 0.6, 0.1 of the 0.2 release has passed, leaving 0.5.
        float attackHoldRelease;  // attack 0.01, length 0.5, release 0.2
    };
    const Case cases[] = {
        {-0.1, 0.0f, 0.0f},
        {0.0, 0.0f, 0.0f},
        {0.005, 0.5f, 0.5f},
        {0.01, 1.0f, 1.0f},
        {0.11, static_cast<float>(std::exp(-1.0)), 1.0f},
        {0.6, static_cast<float>(std::exp(-5.9)), 0.5f},
        {0.7, static_cast<float>(std::exp(-6.9)), 0.0f},
        {2.0, static_cast<float>(std::exp(-19.9)), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sfx::attackDecay(c.t, 0.01, 0.1), c.attackDecay, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(sfx::attackHoldRelease(c.t, 0.01, 0.5, 0.2), c.attackHoldRelease, 1e-5f) << "t " << c.t;
    }
}

TEST(OnePole, LowPassAndHighPassSplitTheSpectrumAtTheCutoff) {
    // Gains for a 1 kHz cutoff. The high-pass is the input less the low-pass, so it is a little below -3 dB
    // at the cutoff.
    struct Case {
        double hz;
        double low, high;  // expected gains, within 0.05
    };
    const Case cases[] = {
        {20.0, 1.0, 0.02},
        {1000.0, std::sqrt(0.5), 0.66},
        {10000.0, 0.11, 0.93},
    };
    for (const Case& c : cases) {
        sfx::OnePole low(1000.0), high(1000.0, sfx::OnePole::Mode::HighPass);
        EXPECT_NEAR(gainAt(low, c.hz), c.low, 0.05) << c.hz << " Hz low-pass";
        EXPECT_NEAR(gainAt(high, c.hz), c.high, 0.05) << c.hz << " Hz high-pass";
    }
}

TEST(Resonator, PassesItsCentreAndRejectsTheRest) {
    // The names tell where each filter is probed, not how it is tuned: all three are centred on
    // 500 Hz, and the probes lie a factor of five to either side.
    sfx::Resonator atCentre(500.0, 5.0), below(500.0, 5.0), above(500.0, 5.0);
    EXPECT_NEAR(gainAt(atCentre, 500.0), 1.0, 0.02);
    EXPECT_LT(gainAt(below, 100.0), 0.05);
    EXPECT_LT(gainAt(above, 2500.0), 0.05);
}

TEST(CombFilter, OpenPipeRingsAtOddHarmonics) {
    // 100-sample round trip at 44.1 kHz: an open pipe rings at 220.5, 661.5, ... Hz, not at 441 Hz.
    sfx::CombFilter odd(100, -0.8, 20000.0), even(100, -0.8, 20000.0);
    // In an ideal loop with feedback -0.8, half a cycle per round trip returns in phase for a gain
    // of 1 / (1 - 0.8) = 5, while a whole cycle returns inverted for 1 / (1 + 0.8) = 0.56.
    EXPECT_GT(gainAt(odd, 220.5), 3.0);
    EXPECT_LT(gainAt(even, 441.0), 0.7);
}

TEST(Buffers, NormaliseRemoveDcAndFadeToSilence) {
    std::vector<float> s(1000, 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f + 0.2f * std::sin(0.01f * static_cast<float>(i));
    sfx::removeDc(s);
    double mean = 0.0;
    for (float v : s) mean += v;
    EXPECT_NEAR(mean / static_cast<double>(s.size()), 0.0, 1e-6);

    sfx::normalizePeak(s, 0.75f);
    EXPECT_FLOAT_EQ(sfx::peakOf(s), 0.75f);

    // Fading comes after normalising and may lower the peak but not raise it, so 0.75 is an upper
    // bound from here on.
    sfx::fadeEdges(s, 0.001, 0.002);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    EXPECT_LE(sfx::peakOf(s), 0.75f);

    // Silence has a peak of 0, and scaling by 0.5 / 0 would turn the samples into NaN; it must
    // stay silent.
    std::vector<float> quiet(10, 0.0f);
    sfx::normalizePeak(quiet, 0.5f);
    EXPECT_EQ(sfx::peakOf(quiet), 0.0f);
}

}  // namespace
