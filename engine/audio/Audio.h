#pragma once
// The audio module: one OpenAL Soft device and context shared by every AudioSource of the game. Without a
// device the game runs silently (one warning line at start); sources then keep their playing state by the
// clock alone. A loopback device renders samples on request instead of to a sound card (tests).
//
//   engine.addModule(std::make_unique<Audio>());                       // the default output
//   auto& a = engine.addModule(std::make_unique<Audio>(AudioOptions{.loopback = true}));
//   std::vector<int16_t> lr = a.renderSamples(4410);                          // 0.1 s of stereo samples
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class AudioClip;
class AudioSource;

/// What a sound is, for the player's volume settings: each group has its own gain on top of the sources'.
enum class AudioGroup { Effects = 0, Music = 1 };

struct AudioOptions {
    std::string device;      ///< output device name; empty: the platform's default
    bool loopback = false;   ///< render with renderSamples() instead of playing (needs ALC_SOFT_loopback)
    int sampleRate = 44100;  ///< Hz, loopback only
};

class Audio : public EngineModule {
public:
    explicit Audio(AudioOptions options = {});
    ~Audio() override;

    /// A device and context are open: sources make sound.
    bool available() const { return context_ != nullptr; }
    bool loopback() const { return options_.loopback; }
    int sampleRate() const { return options_.sampleRate; }  ///< Hz of the loopback device

    /// Overall gain 0..1 on top of every source's volume.
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    /// Gain 0..1 of every source of a group (on top of each source's volume); 1 at start.
    void setGroupVolume(AudioGroup group, float v);
    float groupVolume(AudioGroup group) const { return group == AudioGroup::Music ? music_ : effects_; }

    /// Renders `frames` sample frames from the loopback device: interleaved stereo, 16-bit.
    /// Empty when this is not a loopback device.
    std::vector<int16_t> renderSamples(int frames);

    /// Pushes the sources' settings to the device (after the frame's updates) and frees unused buffers.
    void endFrame(Engine& engine) override;

    // --- for AudioSource ------------------------------------------------------------------------
    /// A new device voice (0 when none is available).
    uint32_t createVoice();
    void deleteVoice(uint32_t voice);
    /// The device buffer holding the clip's samples (made once per clip; 0 when unavailable).
    uint32_t bufferFor(const std::shared_ptr<AudioClip>& clip);
    void attach(AudioSource* s);
    void detach(AudioSource* s);

private:
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        uint32_t id = 0;
    };
    void open();
    void close();

    AudioOptions options_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void* renderFn_ = nullptr;
    float master_ = 1;
    float effects_ = 1;
    float music_ = 1;
    std::map<const AudioClip*, Buffer> buffers_;
    std::vector<AudioSource*> sources_;
};

}  // namespace eng
