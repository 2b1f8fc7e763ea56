#pragma once
// A sound player on a scene object: one clip, looped or once, with volume and pitch. Sounds are not placed
// in space (the game is seen from the side; every sound plays at the listener).
//
// Changes to the fields take effect at the end of the frame in which they are made. Without an audio
// module (headless) or without a device the source still reports isPlaying() by the clip's length.
#include <cstdint>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

class Audio;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  ///< what plays; none: play() does nothing
    bool loop = false;                ///< start again at the end
    float volume = 1;                 ///< gain 0..1
    float pitch = 1;                  ///< playback speed factor (2: an octave up, twice as fast), > 0
    bool playOnAwake = true;          ///< play when the object becomes active
    bool mute = false;                ///< silent, still advancing

    AudioGroup group = AudioGroup::Effects;  ///< mixed under this group's volume (0 effects, 1 music)

    /// Starts the clip from its beginning (again, when it is playing).
    void play();
    void stop();
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    void onCreate() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    /// Called by the audio module after the frame's updates: pushes the settings to the device voice.
    void sync();
    /// Called by the audio module when it closes: the source goes on without a device voice.
    void audioClosing();

    static void describe(Fields<AudioSource>& f) {
        f("clip", &AudioSource::clip);
        f("loop", &AudioSource::loop);
        f("volume", &AudioSource::volume);
        f("pitch", &AudioSource::pitch);
        f("playOnAwake", &AudioSource::playOnAwake);
        f("mute", &AudioSource::mute);
        f("group", &AudioSource::group);
        f.method("Play", &AudioSource::play);
        f.method("Stop", &AudioSource::stop);
    }

private:
    Audio* audio_ = nullptr;
    uint32_t voice_ = 0;
    bool playing_ = false;  // logical state (no device)
    bool startPending_ = false;
    float elapsed_ = 0;  // s of clip played (no device)
    std::shared_ptr<AudioClip> bound_;
};

}  // namespace eng
