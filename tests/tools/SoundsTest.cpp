#include "tools/sfx/Sounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "tools/Measure.h"
#include "tools/WavReader.h"
#include "tools/sfx/Dsp.h"
#include "tools/sfx/EngineLoop.h"

namespace fs = std::filesystem;

namespace {

using sfx::kSampleRate;

/// Each sound is made once for the whole test program; making them takes a moment.
const std::vector<float>& made(const std::string& path) {
    static std::map<std::string, std::vector<float>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    for (const sfx::SoundFile& f : sfx::soundFiles()) {
        if (f.path == path) return cache[path] = f.make();
    }
    ADD_FAILURE() << "no sound " << path;
    return cache[path];
}

struct Design {
    const char* path;
    bool loops;
    double minSeconds, maxSeconds;
};
const Design kDesigns[] = {
    {"Audio/engine_loop.wav", true, 1.0, 4.0}, {"Audio/pickup.wav", false, 0.3, 1.0},
    {"Audio/crash.wav", false, 0.8, 2.5},      {"Audio/finish.wav", false, 2.0, 3.0},
    {"Audio/click.wav", false, 0.01, 0.08},    {"Audio/music.wav", true, 10.0, 30.0},
};

TEST(SoundFiles, TheGameFindsEverySoundUnderItsPath) {
    std::vector<std::string> paths;
    for (const sfx::SoundFile& f : sfx::soundFiles()) paths.push_back(f.path);
    std::vector<std::string> expected;
    for (const Design& d : kDesigns) expected.push_back(d.path);
    EXPECT_EQ(paths, expected);
    for (const sfx::SoundFile& f : sfx::soundFiles())
        EXPECT_EQ(f.loops, f.path == "Audio/engine_loop.wav" || f.path == "Audio/music.wav") << f.path;
}

TEST(SoundFiles, WritesValidSixteenBitMonoFilesOfTheDesignedLength) {
    const fs::path root = fs::temp_directory_path() / ("dr_sfx_all_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string error, log;
    ASSERT_TRUE(sfx::writeAllSounds(root, &error, &log)) << error;
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.path);
        auto wav = sfxtest::readWav((root / d.path).string());
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->format, 1);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->sampleRate, 44100u);
        EXPECT_EQ(wav->bitsPerSample, 16);
        EXPECT_EQ(wav->blockAlign, 2);
        EXPECT_EQ(wav->byteRate, 88200u);
        EXPECT_EQ(wav->dataSize, 2 * wav->samples.size());
        EXPECT_EQ(wav->riffSize + 8, wav->fileSize);
        const double seconds = static_cast<double>(wav->samples.size()) / 44100.0;
        EXPECT_GE(seconds, d.minSeconds);
        EXPECT_LE(seconds, d.maxSeconds);
        EXPECT_EQ(wav->samples.size(), made(d.path).size());
        // Nothing is clipped: no sample sits at full scale.
        auto [lo, hi] = std::minmax_element(wav->samples.begin(), wav->samples.end());
        EXPECT_LT(*hi, 32767);
        EXPECT_GT(*lo, -32767);
        EXPECT_NE(log.find(d.path), std::string::npos);
    }
    fs::remove_all(root);
}

TEST(SoundFiles, ReportsARootThatCannotBeCreated) {
    const fs::path blocker = fs::temp_directory_path() / ("dr_sfx_blocker_" + std::to_string(::getpid()));
    fs::remove_all(blocker);
    { std::ofstream(blocker) << "a file, not a folder"; }
    std::string error;
    EXPECT_FALSE(sfx::writeAllSounds(blocker / "assets", &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(blocker);
}

TEST(SoundLevels, LoudButBelowFullScaleWithNoOffset) {
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.path);
        const std::vector<float>& s = made(d.path);
        ASSERT_FALSE(s.empty());
        const float peak = sfx::peakOf(s);
        EXPECT_LE(peak, 0.9f);  // at least 1 dB of headroom
        EXPECT_GE(peak, 0.3f);
        double mean = 0.0;
        for (float v : s) mean += v;
        EXPECT_LT(std::abs(mean / static_cast<double>(s.size())), 0.005);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(SoundLevels, OneShotsStartAndEndInSilenceAndHaveDiedAwayByTheEnd) {
    for (const Design& d : kDesigns) {
        if (d.loops) continue;
        SCOPED_TRACE(d.path);
        const std::vector<float>& s = made(d.path);
        EXPECT_LT(std::abs(s.front()), 0.01f);  // no click when it starts
        EXPECT_LT(std::abs(s.back()), 1e-4f);   // nor when it stops
        // The sound has rung out before it is cut: the last tenth is far below its loudest part.
        const std::size_t window = std::max<std::size_t>(s.size() / 20, 32);
        const double tail = sfxtest::rms(s, s.size() - s.size() / 10, s.size());
        EXPECT_LT(tail, 0.1 * sfxtest::loudestWindowRms(s, window));
        // And it starts at once: the first 20 ms hold sound (a UI tick or a chime must not lag the tap).
        EXPECT_GT(sfxtest::rms(s, 0, static_cast<std::size_t>(sfx::samplesFor(0.02))), 0.02);
    }
}

// The generators draw their noise from fixed seeds and keep no state between calls, so one build makes the
// same samples every time. Builds by different compilers or optimisation levels may differ in the last bit of
// a sample (the crash sound does between GCC -O0 and clang -O2), so this does not compare against stored
// hashes.
TEST(SoundFiles, MakingASoundAgainGivesTheSameSamples) {
    for (const sfx::SoundFile& f : sfx::soundFiles()) {
        EXPECT_EQ(f.make(), made(f.path)) << f.path;
    }
}

TEST(Pickup, TwoBrightNotesRising) {
    const std::vector<float>& s = made("Audio/pickup.wav");
    const auto at = [](double seconds) { return static_cast<std::size_t>(sfx::samplesFor(seconds)); };
    const double first = sfxtest::strongestFrequency(s, at(0.005), at(0.08), kSampleRate, 300.0, 6000.0, 5.0);
    const double second = sfxtest::strongestFrequency(s, at(0.1), at(0.3), kSampleRate, 300.0, 6000.0, 5.0);
    EXPECT_GT(first, 1000.0);
    EXPECT_GT(second, first * 1.2);
}

// ---- The engine loop ----

class EngineLoop : public ::testing::Test {
protected:
    const std::vector<float>& loop = made("Audio/engine_loop.wav");
    const int cycle = sfx::engineCycleSamples(sfx::EngineLoopDesign{});
};

TEST_F(EngineLoop, HoldsAWholeNumberOfFiringCyclesAtAnIdleSpeed) {
    ASSERT_GT(cycle, 0);
    EXPECT_EQ(loop.size() % static_cast<std::size_t>(cycle), 0u);
    // A small single at a slow idle fires 10..20 times a second (1200..2400 rpm, one firing per two turns).
    const double firingHz = static_cast<double>(kSampleRate) / cycle;
    EXPECT_GE(firingHz, 10.0);
    EXPECT_LE(firingHz, 20.0);
    // The sound does repeat with the firing: strongly alike one cycle apart, much less so half a cycle apart.
    const double whole = sfxtest::loopCorrelation(loop, static_cast<std::size_t>(cycle));
    const double half = sfxtest::loopCorrelation(loop, static_cast<std::size_t>(cycle / 2));
    EXPECT_GT(whole, 0.8);
    EXPECT_LT(half, whole - 0.3);
    // Each cycle varies a little, as a real engine's do: the loop is not one cycle copied.
    EXPECT_LT(whole, 0.999);
}

TEST_F(EngineLoop, JoinsItsEndToItsStartWithoutAClick) {
    // Played in a loop, the step from the last sample to the first, and the bend of the waveform there, are
    // no larger than anywhere inside the loop.
    EXPECT_LE(sfxtest::seamStep(loop), sfxtest::largestStep(loop));
    EXPECT_LE(sfxtest::seamBend(loop), sfxtest::largestBend(loop));
    // Stricter: no larger than the steps at the same place in the firing cycle elsewhere in the loop.
    double samePhase = 0.0;
    for (std::size_t at = static_cast<std::size_t>(cycle); at < loop.size();
         at += static_cast<std::size_t>(cycle)) {
        samePhase = std::max(samePhase, std::abs(static_cast<double>(loop[at]) - loop[at - 1]));
    }
    EXPECT_LE(sfxtest::seamStep(loop), 1.5 * samePhase + 1e-4);
}

TEST_F(EngineLoop, TheSeamCheckCatchesALoopCutMidCycle) {
    // The same measure on a loop that stops a third of a cycle early shows the jump a bad loop makes.
    std::vector<float> cut(loop.begin(), loop.end() - cycle / 3);
    double samePhase = 0.0;
    for (std::size_t at = static_cast<std::size_t>(cycle); at < cut.size();
         at += static_cast<std::size_t>(cycle)) {
        samePhase = std::max(samePhase, std::abs(static_cast<double>(cut[at]) - cut[at - 1]));
    }
    EXPECT_GT(sfxtest::seamStep(cut), 1.5 * samePhase + 1e-4);
}

TEST_F(EngineLoop, KeepsMostOfItsEnergyLowLikeAThumpingSingle) {
    // Most energy below 1.2 kHz (the silencer), but not all of it in the lowest band: the pipe and the valve
    // train add colour above the firing thump.
    sfx::OnePole below(1200.0), veryLow(150.0);
    std::vector<float> low, lowest;
    for (float v : loop) {
        low.push_back(below.process(v));
        lowest.push_back(veryLow.process(v));
    }
    const double all = sfxtest::rms(loop, 0, loop.size());
    EXPECT_GT(sfxtest::rms(low, 0, low.size()), 0.7 * all);
    EXPECT_LT(sfxtest::rms(lowest, 0, lowest.size()), 0.98 * all);
}

}  // namespace

// ---- The music ----

TEST(Music, JoinsItsEndToItsStartWithoutAClickAndFillsTheLoop) {
    const std::vector<float>& s = made("Audio/music.wav");
    EXPECT_LE(sfxtest::seamStep(s), sfxtest::largestStep(s));
    EXPECT_LE(sfxtest::seamBend(s), sfxtest::largestBend(s));
    // No gap: every second of it, the start (where the tail was laid back) and the end included, holds sound.
    const std::size_t second = static_cast<std::size_t>(sfx::samplesFor(1.0));
    for (std::size_t at = 0; at + second <= s.size(); at += second)
        EXPECT_GT(sfxtest::rms(s, at, at + second), 0.03) << "second " << at / second;
}
