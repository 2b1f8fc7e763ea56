#include "tools/sfx/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "tools/sfx/Dsp.h"
#include "tools/sfx/EngineLoop.h"
#include "tools/sfx/WavFile.h"

namespace sfx {
namespace {

double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(samplesFor(seconds)), 0.0f);
}

/// A struck bell-like tone added into `out` from `start` seconds: a few sine partials at `ratios` of hz, the
/// higher ones fading faster.
void addStrike(std::vector<float>& out, double start, double hz, double level, double decay,
               const std::vector<double>& ratios, const std::vector<double>& levels) {
    const int first = samplesFor(start);
    for (std::size_t p = 0; p < ratios.size(); ++p) {
        const double partialHz = hz * ratios[p];
        if (partialHz >= 0.45 * kSampleRate) continue;
        const double partialDecay = decay / (1.0 + 0.6 * static_cast<double>(p));
        Oscillator osc;
        for (int i = first; i < static_cast<int>(out.size()); ++i) {
            const double t = timeOf(i - first);
            const float env = attackDecay(t, 0.0015, partialDecay);
            if (t > 0.01 && env < 1e-5f) break;
            out[static_cast<std::size_t>(i)] +=
                static_cast<float>(level * levels[p]) * env * osc.sine(partialHz);
        }
    }
}

/// One brass note added into `out`: a sawtooth-like tone whose brightness follows its loudness.
void addBrassNote(std::vector<float>& out, double start, double length, int note, double level,
                  bool vibrato) {
    constexpr double kAttack = 0.03, kRelease = 0.22;
    const double hz = midiToHz(note);
    const int first = samplesFor(start);
    const int count = samplesFor(length + kRelease);
    Oscillator osc;
    OnePole tone(hz);
    for (int k = 0; k < count && first + k < static_cast<int>(out.size()); ++k) {
        const double t = timeOf(k);
        const float env = attackHoldRelease(t, kAttack, length, kRelease);
        // A slight swell over the held part, and a vibrato that sets in after the attack.
        const double swell = 0.85 + 0.15 * std::min(1.0, t / std::max(length, 1e-3));
        const double wobble = vibrato && t > 0.25
                                  ? 0.006 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, (t - 0.25) / 0.3)
                                  : 0.0;
        tone.setCutoff(hz * (1.2 + 5.0 * env));
        const float raw = osc.harmonics(hz * (1.0 + wobble), 16, 1.0);
        out[static_cast<std::size_t>(first + k)] +=
            static_cast<float>(level * swell) * env * tone.process(raw);
    }
}

/// A small room: four parallel damped combs, mixed back in at `wet`.
void addRoom(std::vector<float>& buffer, double wet) {
    std::vector<CombFilter> combs;
    for (int delay : {1557, 1617, 1491, 1422}) combs.emplace_back(delay, 0.72, 3000.0);
    for (float& s : buffer) {
        float sum = 0.0f;
        for (CombFilter& c : combs) sum += c.process(s);
        s += static_cast<float>(wet * 0.25) * sum;
    }
}

}  // namespace

std::vector<float> pickup() {
    // E6 then B6, a rising fifth: bright, short, and clearly two notes.
    std::vector<float> out = silence(0.7);
    const std::vector<double> ratios = {1.0, 2.0, 3.0, 4.17};
    const std::vector<double> levels = {1.0, 0.35, 0.12, 0.06};
    addStrike(out, 0.0, midiToHz(88), 0.8, 0.12, ratios, levels);
    addStrike(out, 0.085, midiToHz(95), 1.0, 0.18, ratios, levels);
    fadeEdges(out, 0.0, 0.03);
    normalizePeak(out, 0.7f);
    return out;
}

std::vector<float> crash() {
    std::vector<float> out = silence(1.6);
    const int n = static_cast<int>(out.size());
    Noise rng(0xc4a54ULL);

    // The thump: the bike hitting the ground, a falling low tone with a burst of dull noise.
    {
        Oscillator osc;
        OnePole dull(280.0);
        for (int i = 0; i < n; ++i) {
            const double t = timeOf(i);
            const double hz = 38.0 + 57.0 * std::exp(-t / 0.08);
            const float tone = attackDecay(t, 0.003, 0.16) * osc.sine(hz);
            const float body = attackDecay(t, 0.001, 0.07) * dull.process(rng.next());
            out[static_cast<std::size_t>(i)] += 0.9f * tone + 1.4f * body;
        }
    }

    // Metal clatter: loose parts striking one after another, each a bar-like inharmonic ring.
    {
        const std::vector<double> ratios = {1.0, 2.76, 5.40, 8.93};
        const std::vector<double> levels = {1.0, 0.6, 0.35, 0.2};
        double when = 0.015;
        double level = 0.5;
        for (int hit = 0; hit < 10 && when < 1.0; ++hit) {
            addStrike(out, when, rng.uniform(380.0, 950.0), level * rng.uniform(0.6, 1.0),
                      rng.uniform(0.05, 0.16), ratios, levels);
            when += rng.uniform(0.03, 0.15);
            level *= 0.82;
        }
    }

    // Gravel and dirt: noise that darkens and dies away, with a little crackle.
    {
        OnePole grit(4000.0);
        OnePole floor(30.0, OnePole::Mode::HighPass);
        for (int i = 0; i < n; ++i) {
            const double t = timeOf(i);
            grit.setCutoff(600.0 + 3400.0 * std::exp(-t / 0.25));
            const double crackle = rng.uniform(0.0, 1.0) < 0.004 ? 3.0 : 1.0;
            const float env = attackDecay(t, 0.01, 0.35);
            out[static_cast<std::size_t>(i)] +=
                0.35f * env * static_cast<float>(crackle) * grit.process(rng.next());
            out[static_cast<std::size_t>(i)] = floor.process(out[static_cast<std::size_t>(i)]);
        }
    }

    fadeEdges(out, 0.0005, 0.08);
    normalizePeak(out, 0.89f);
    return out;
}

std::vector<float> finish() {
    // A rising call G4 C5 E5 G5, a step back to E5, and a held C6 over a C major chord.
    std::vector<float> out = silence(2.8);
    struct Note {
        double start, length;
        int midi;
        double level;
        bool vibrato;
    };
    const Note notes[] = {
        {0.00, 0.12, 67, 0.8, false}, {0.14, 0.12, 72, 0.8, false},  {0.28, 0.12, 76, 0.8, false},
        {0.42, 0.30, 79, 0.9, false}, {0.76, 0.12, 76, 0.8, false},  {0.90, 1.30, 84, 1.0, true},
        {0.90, 1.30, 72, 0.4, false}, {0.90, 1.30, 76, 0.35, false}, {0.90, 1.30, 79, 0.35, false},
    };
    for (const Note& note : notes)
        addBrassNote(out, note.start, note.length, note.midi, note.level, note.vibrato);
    addRoom(out, 0.35);
    fadeEdges(out, 0.0, 0.25);
    normalizePeak(out, 0.8f);
    return out;
}

std::vector<float> music() {
    // Four bars of four beats at 90 bpm; each bar one chord: a bass note on beats 1 and 3 and an arpeggio
    // of eighth notes up and down the chord. Rendered with room to ring out, then the ringing past the end
    // is laid back over the start, so the loop joins itself.
    constexpr double kBeat = 60.0 / 90.0, kBar = 4 * kBeat, kLength = 4 * kBar, kTail = 3.0;
    const int chords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<float> ring = silence(kLength + kTail);
    const std::vector<double> pluck = {1.0, 2.0, 3.0, 4.01}, pluckLevels = {1.0, 0.35, 0.12, 0.05};
    const std::vector<double> bass = {1.0, 2.0, 3.0}, bassLevels = {1.0, 0.25, 0.08};
    for (int bar = 0; bar < 4; ++bar) {
        const double at = bar * kBar;
        for (int half = 0; half < 2; ++half)
            addStrike(ring, at + half * 2 * kBeat, midiToHz(chords[bar][0] - 24), 0.55, 1.6, bass,
                      bassLevels);
        for (int step = 0; step < 8; ++step) {
            const double level = step % 2 == 0 ? 0.3 : 0.22;  // a little weight on the beats
            addStrike(ring, at + step * kBeat / 2, midiToHz(chords[bar][arpeggio[step]]), level, 0.9, pluck,
                      pluckLevels);
        }
    }
    addRoom(ring, 0.3);
    const std::size_t length = static_cast<std::size_t>(samplesFor(kLength));
    std::vector<float> out(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = length; i < ring.size(); ++i) out[(i - length) % length] += ring[i];
    double mean = 0.0;
    for (float v : out) mean += v;
    mean /= static_cast<double>(out.size());
    for (float& v : out) v -= static_cast<float>(mean);
    normalizePeak(out, 0.7f);
    return out;
}

std::vector<float> click() {
    std::vector<float> out = silence(0.03);
    Noise rng(0xc11cULL);
    Resonator ring(2800.0, 6.0);
    Oscillator osc;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = timeOf(i);
        const float snap = attackDecay(t, 0.0002, 0.0006) * rng.next();
        const float tone = attackDecay(t, 0.0005, 0.004) * osc.sine(1800.0);
        out[static_cast<std::size_t>(i)] = 3.0f * ring.process(snap) + 0.5f * tone;
    }
    fadeEdges(out, 0.0, 0.008);
    normalizePeak(out, 0.5f);
    return out;
}

const std::vector<SoundFile>& soundFiles() {
    static const std::vector<SoundFile> files = {
        {"Audio/engine_loop.wav", true, [] { return engineLoop(); }},
        {"Audio/pickup.wav", false, pickup},
        {"Audio/crash.wav", false, crash},
        {"Audio/finish.wav", false, finish},
        {"Audio/click.wav", false, click},
        {"Audio/music.wav", true, music},
    };
    return files;
}

bool writeAllSounds(const std::filesystem::path& root, std::string* error, std::string* log) {
    for (const SoundFile& file : soundFiles()) {
        const std::filesystem::path target = root / file.path;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        const std::vector<float> samples = file.make();
        if (!writeWav(target, samples, kSampleRate, error)) return false;
        if (log) {
            char line[200];
            std::snprintf(line, sizeof line, "%s: %.3f s, peak %.1f dBFS%s\n", file.path.c_str(),
                          static_cast<double>(samples.size()) / kSampleRate,
                          20.0 * std::log10(std::max(peakOf(samples), 1e-9f)), file.loops ? ", loops" : "");
            *log += line;
        }
    }
    return true;
}

}  // namespace sfx
