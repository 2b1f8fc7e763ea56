// Group volumes: a source sounds at its own volume times its group's, and only its own group's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "TestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace {

// Plays one looping sine through the loopback device and measures its peak as group volumes
// change. The peak at the starting volumes is the yardstick, and each case then expects that peak
// times its factor. A change needs a frame to take effect and some discarded samples to settle
// before it is measured.
constexpr int kRate = 44100;

int peak(const std::vector<int16_t>& lr) {
    int p = 0;
    for (int16_t s : lr) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

}  // namespace

TEST(AudioGroups, AGroupsVolumeScalesItsSourcesOnly) {
    test::TempDir dir;
    auto e = test::makeEngine(dir);
    auto& audio =
        e->addModule(std::make_unique<eng::Audio>(eng::AudioOptions{.loopback = true, .sampleRate = kRate}));
    ASSERT_TRUE(audio.available()) << "the loopback device is missing";
    std::vector<int16_t> tone(kRate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(12000 * std::sin(2 * eng::kPi * 441 * static_cast<float>(i) / kRate));
    eng::Node* n = e->scene().createNode("sound");
    // Kept inactive until the clip and loop are set, because activating the node is what starts
    // the sound.
    n->setActive(false);
    auto* s = n->addComponent<eng::AudioSource>();
    s->clip = eng::AudioClip::fromSamples(tone, 1, kRate);
    s->loop = true;
    n->setActive(true);
    e->frame(0);
    audio.renderSamples(512);
    const int full = peak(audio.renderSamples(kRate / 10));
    // Guards the cases below: their tolerance has a fixed part of 50, so a near-silent yardstick
    // would let them pass without proof.
    ASSERT_GT(full, 2000);

    struct Case {
        eng::AudioGroup source;
        float effects, music, factor;
    } cases[] = {
        {eng::AudioGroup::Effects, 0.5f, 1, 0.5f}, {eng::AudioGroup::Effects, 1, 0, 1},
        {eng::AudioGroup::Music, 1, 0.25f, 0.25f}, {eng::AudioGroup::Music, 0, 1, 1},
        {eng::AudioGroup::Effects, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
        s->group = c.source;
        audio.setGroupVolume(eng::AudioGroup::Effects, c.effects);
        audio.setGroupVolume(eng::AudioGroup::Music, c.music);
        e->frame(0);
        audio.renderSamples(1024);  // let the gain change settle
        // A tenth of a second holds about 44 periods of the tone, enough to meet its peak. For a
        // yardstick of 12000 and factor 0.5 the peak must lie within 6000 ± 650.
        EXPECT_NEAR(peak(audio.renderSamples(kRate / 10)), full * c.factor, full * 0.05 + 50);
    }
    // A volume above the range is clamped, so 7 reads back as 1.
    audio.setGroupVolume(eng::AudioGroup::Music, 7);
    EXPECT_EQ(audio.groupVolume(eng::AudioGroup::Music), 1);
}
