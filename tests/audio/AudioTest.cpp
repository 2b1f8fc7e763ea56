// Sound through the loopback device: pitch, looping, stopping; WAV loading; running without a device.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using eng::Audio;
using eng::AudioClip;
using eng::AudioSource;

// Drives audio sources frame by frame and judges the result from rendered samples or from
// isPlaying. The loopback tests share a fixture that owns the engine and starts sources; they
// count zero crossings, which give both pitch and silence. The other tests build their own engine,
// one to load WAV files written on the spot and one to run with no device. Source changes need an
// engine frame before samples are rendered, and time moves 0.02 s per frame.
constexpr int kRate = 44100;

// One fixed folder shared by the tests here; creating it again does nothing, and files written to
// it stay.
std::filesystem::path testDir() {
    auto d = std::filesystem::temp_directory_path() / "dr_audio_test";
    std::filesystem::create_directories(d / "Audio");
    return d;
}

std::unique_ptr<eng::Engine> makeEngine() {
    eng::EngineConfig cfg = test::testConfig(testDir());
    cfg.assetRoots = {testDir(), DR_ASSET_ROOT_SOURCE};
    auto e = std::make_unique<eng::Engine>(cfg);
    e->time().setTargetFrameRate(50);
    return e;
}

/// One second of a sine at hz, mono.
std::vector<int16_t> tone(float hz, float seconds = 1) {
    std::vector<int16_t> s(static_cast<size_t>(kRate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(12000 * std::sin(2 * eng::kPi * hz * static_cast<float>(i) / kRate));
    return s;
}

/// Sign changes of the left channel of interleaved stereo.
int zeroCrossings(const std::vector<int16_t>& lr) {
    int n = 0;
    int prev = 0;
    for (size_t i = 0; i < lr.size(); i += 2) {
        // Samples within ±200 count as no sign and leave prev alone, so 300, 0, -300 is one
        // crossing and faint noise around zero is none.
        int s = lr[i] > 200 ? 1 : lr[i] < -200 ? -1 : 0;  // ignore the faint tails of the resampler
        if (s != 0) {
            if (prev != 0 && s != prev) ++n;
            prev = s;
        }
    }
    return n;
}

struct LoopbackFixture : ::testing::Test {
    LoopbackFixture() {
        engine = makeEngine();
        audio = &engine->addModule(
            std::make_unique<Audio>(eng::AudioOptions{.loopback = true, .sampleRate = kRate}));
    }
    // Activating the node starts playback without a call to play(), so clip, pitch and loop must
    // be set while it is still inactive.
    AudioSource* source(std::shared_ptr<AudioClip> clip, float pitch, bool loop) {
        eng::Node* n = engine->scene().createNode("engineSound");
        n->setActive(false);
        auto* s = n->addComponent<AudioSource>();
        s->clip = std::move(clip);
        s->pitch = pitch;
        s->loop = loop;
        n->setActive(true);
        engine->frame(0);  // the settings reach the device at the end of the frame
        return s;
    }
    std::unique_ptr<eng::Engine> engine;
    Audio* audio = nullptr;
};

TEST_F(LoopbackFixture, PitchTwoDoublesTheZeroCrossingsOfALoopingTone) {
    ASSERT_TRUE(audio->available()) << "the loopback device is missing";
    auto clip = AudioClip::fromSamples(tone(441), 1, kRate);
    AudioSource* s = source(clip, 1, true);
    int base = zeroCrossings(audio->renderSamples(kRate));
    EXPECT_NEAR(base, 882, 10);  // 441 Hz: two crossings per period
    s->pitch = 2;
    engine->frame(0);
    audio->renderSamples(256);  // let the pitch change settle
    int doubled = zeroCrossings(audio->renderSamples(kRate));
    // A ratio is compared, so a small error in the base count matters little: a base of 882 allows
    // 1738 to 1790 crossings.
    EXPECT_NEAR(static_cast<double>(doubled) / base, 2.0, 0.03);
    EXPECT_TRUE(s->isPlaying());  // looping: still going after two seconds of a one-second clip
}

TEST_F(LoopbackFixture, AOneShotEndsAndStopSilences) {
    ASSERT_TRUE(audio->available());
    auto clip = AudioClip::fromSamples(tone(441, 0.2f), 1, kRate);
    AudioSource* once = source(clip, 1, false);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_GT(zeroCrossings(audio->renderSamples(kRate / 10)), 50);
    // With the tenth of a second above, 0.3 s is now rendered, past the end of the 0.2 s clip.
    audio->renderSamples(kRate / 5);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(zeroCrossings(audio->renderSamples(kRate / 10)), 0);

    AudioSource* looped = source(clip, 1, true);
    audio->renderSamples(kRate / 10);
    looped->stop();
    engine->frame(0);
    EXPECT_FALSE(looped->isPlaying());
    audio->renderSamples(512);  // the device fades a stopped voice out over a few samples
    EXPECT_EQ(zeroCrossings(audio->renderSamples(kRate / 10)), 0);
}

TEST(AudioClipFile, LoadsA16BitWavByResourcePath) {
    // A 0.5 s 8-bit 22050 Hz mono file, converted to 16-bit on load.
    auto path = testDir() / "Audio" / "beep.wav";
    {
        std::ofstream f(path, std::ios::binary);
        const uint32_t rate = 22050, frames = rate / 2;
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the fmt chunk,
        // 8 for the data header, then one byte per frame.
        f.write("RIFF", 4), u32(36 + frames), f.write("WAVE", 4);
        // Format 1 is plain PCM. The byte rate equals the sample rate because a mono 8-bit frame
        // is one byte.
        f.write("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
        f.write("data", 4), u32(frames);
        // A square wave, 25 samples high and 25 low. 8-bit WAV samples are unsigned around 128, so
        // 200 and 56 lie 72 above and below; samples 0 and 30 checked below fall in the high and
        // low halves.
        for (uint32_t i = 0; i < frames; ++i) f.put(static_cast<char>(i % 50 < 25 ? 200 : 56));
    }
    auto engine = makeEngine();
    auto clip = engine->assets().load<AudioClip>("Audio/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
    EXPECT_GT(clip->samples()[0], 10000);  // 200 of 255 is well above the middle
    EXPECT_LT(clip->samples()[30], -10000);

    std::ofstream(testDir() / "Audio" / "broken.wav") << "not a wave file";
    eng::log::Capture cap;
    // A file that does not parse gives an empty result and exactly one error line.
    EXPECT_FALSE(engine->assets().load<AudioClip>("Audio/broken"));
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
}

TEST(AudioWithoutDevice, OneWarningThenSourcesKeepTimeSilently) {
    eng::log::Capture cap;
    auto engine = makeEngine();
    auto& audio =
        engine->addModule(std::make_unique<Audio>(eng::AudioOptions{.device = "no such sound card"}));
    EXPECT_FALSE(audio.available());
    EXPECT_EQ(cap.count(eng::log::Level::Warning), 1u);

    eng::Node* n = engine->scene().createNode("sound");
    auto* s = n->addComponent<AudioSource>();
    s->clip = AudioClip::fromSamples(tone(441, 0.5f), 1, kRate);
    s->play();
    engine->frame(0);
    EXPECT_TRUE(s->isPlaying());
    for (int i = 0; i < 30; ++i) engine->frame(0);  // 0.62 s in all
    EXPECT_FALSE(s->isPlaying());
    s->pitch = 2;
    // Playing again starts from the beginning: had the position been kept, the source would end
    // before the ten frames are up.
    s->play();
    for (int i = 0; i < 10; ++i) engine->frame(0);  // 0.2 s at twice the speed: 0.4 s of the clip
    EXPECT_TRUE(s->isPlaying());
    // Sixteen frames at double speed cover 0.64 s, past the 0.5 s clip.
    for (int i = 0; i < 6; ++i) engine->frame(0);
    EXPECT_FALSE(s->isPlaying());
    // Playing twice without a device adds no warning to the one from start-up.
    EXPECT_EQ(cap.count(eng::log::Level::Warning), 1u);
}

}  // namespace
