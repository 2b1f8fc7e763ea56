/*
 * Plays one clip through a device voice, or follows it by the clock when there is none. play()
 * only records a request; sync(), called at the end of the frame, creates the voice if needed,
 * pushes the settings and starts the sound. While voice_ is 0, update() advances elapsed_ instead.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng {

DR_COMPONENT(AudioSource);

void AudioSource::onCreate() {
    audio_ = engine().module<Audio>();
    if (audio_) audio_->attach(this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (audio_) {
        // Deleting the voice takes the buffer off it, so this comes before bound_ lets go of the
        // clip.
        audio_->deleteVoice(voice_);
        audio_->detach(this);
    }
    voice_ = 0;
    audio_ = nullptr;
    bound_.reset();
}

void AudioSource::audioClosing() {
    onDestroy();
    playing_ = false;
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    startPending_ = true;
    elapsed_ = 0;
}

void AudioSource::stop() {
    playing_ = false;
    startPending_ = false;
    elapsed_ = 0;
    if (audio_ && voice_) alSourceStop(voice_);
}

bool AudioSource::isPlaying() const {
    // Until sync() runs, the voice still shows the state of the previous sound.
    if (startPending_ && audio_ && audio_->available()) return true;
    if (audio_ && voice_) {
        ALint state = 0;
        alGetSourcei(voice_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return playing_;
}

float AudioSource::time() const {
    if (voice_ && !startPending_) {
        ALfloat s = 0;
        alGetSourcef(voice_, AL_SEC_OFFSET, &s);
        return s;
    }
    return elapsed_;
}

void AudioSource::update() {
    // Without a device voice the playing state follows the clock.
    if (voice_ || !playing_ || !clip) return;
    elapsed_ += engine().time().deltaTime() * std::max(pitch, 0.0f);
    if (elapsed_ >= clip->length()) {
        // Takes off whole rounds: 5 s into a 2 s clip becomes 1 s. A clip of length 0 ends even
        // when looped, which avoids a division by zero.
        if (loop && clip->length() > 0)
            elapsed_ -= clip->length() * static_cast<float>(static_cast<int>(elapsed_ / clip->length()));
        else
            playing_ = false;
    }
}

void AudioSource::sync() {
    if (!audio_ || !audio_->available()) {
        startPending_ = false;
        return;
    }
    if (!voice_) {
        if (!startPending_) return;
        voice_ = audio_->createVoice();
        // The request stays pending, so the next frame tries again.
        if (!voice_) return;
    }
    alSourcef(voice_, AL_GAIN, mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * audio_->groupVolume(group));
    alSourcef(voice_, AL_PITCH, std::max(pitch, 0.01f));
    alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (startPending_) {
        startPending_ = false;
        // OpenAL does not accept a new buffer on a playing voice; stopping also makes the play
        // below start from the beginning.
        alSourceStop(voice_);
        if (bound_ != clip) {
            alSourcei(voice_, AL_BUFFER, static_cast<ALint>(audio_->bufferFor(clip)));
            bound_ = clip;
        }
        alSourcePlay(voice_);
    }
}

}  // namespace eng
