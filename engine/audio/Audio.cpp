/*
 * Opens one OpenAL output for the game, hands out voices and sample buffers on it, and once per
 * frame lets the registered sources push their settings. A non-null context_ marks working sound:
 * open() either ends with a current context or leaves it null, and the calls that need one then do
 * nothing or return 0 or an empty result. Sources register with attach(), take their voice and
 * buffer during endFrame(), and must give the voice back before the context goes.
 */
#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}
}  // namespace

Audio::Audio(AudioOptions options) : options_(std::move(options)) {
    open();
}

Audio::~Audio() {
    // audioClosing() calls back into detach(), which erases from sources_, so the loop walks a
    // copy. The voices go before close() because OpenAL refuses to delete a buffer that is still
    // set on a source.
    for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->audioClosing();
    close();
}

void Audio::open() {
    // The library's own diagnostics would add lines of their own when there is no sound card.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    const char* name = options_.device.empty() ? nullptr : options_.device.c_str();
    if (options_.loopback) {
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderFn_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback || !renderFn_) {
            log::warning("Audio: no loopback device (ALC_SOFT_loopback missing): the game runs silently");
            return;
        }
        device_ = openLoopback(name);
        if (!device_) {
            log::warning("Audio: the loopback device could not be opened: the game runs silently");
            return;
        }
        // Pairs of key and value, ended by 0. Stereo and 16-bit must match renderSamples(), which
        // sizes its output as two int16_t per frame.
        ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_SHORT_SOFT,
                          ALC_FREQUENCY,
                          options_.sampleRate,
                          0};
        context_ = alcCreateContext(dev(device_), attrs);
    } else {
        device_ = alcOpenDevice(name);
        if (!device_) {
            log::warning(std::string("Audio: no sound device") +
                         (name ? std::string(" \"") + name + "\"" : "") + ": the game runs silently");
            return;
        }
        context_ = alcCreateContext(dev(device_), nullptr);
    }
    if (!context_ || !alcMakeContextCurrent(ctx(context_))) {
        log::warning("Audio: the sound device has no usable context: the game runs silently");
        if (context_) alcDestroyContext(ctx(context_));
        context_ = nullptr;
        alcCloseDevice(dev(device_));
        device_ = nullptr;
        return;
    }
    alListenerf(AL_GAIN, master_);
    alDistanceModel(AL_NONE);
}

void Audio::close() {
    if (context_) {
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
        buffers_.clear();
        // A context must not be current when it is destroyed, and the device closes only after its
        // context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
        context_ = nullptr;
    }
    if (device_) alcCloseDevice(dev(device_));
    device_ = nullptr;
}

void Audio::setMasterVolume(float v) {
    master_ = std::clamp(v, 0.0f, 1.0f);
    if (context_) alListenerf(AL_GAIN, master_);
}

// Nothing goes to the device here: sources multiply the group gain in at their next sync().
void Audio::setGroupVolume(AudioGroup group, float v) {
    (group == AudioGroup::Music ? music_ : effects_) = std::clamp(v, 0.0f, 1.0f);
}

std::vector<int16_t> Audio::renderSamples(int frames) {
    if (!options_.loopback || !context_ || frames <= 0) return {};
    // Left and right for each frame: 441 frames give 882 values.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(dev(device_), out.data(), frames);
    return out;
}

void Audio::endFrame(Engine&) {
    for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->sync();
    if (!context_) return;
    // Runs after the syncs, where a source that moves to another clip may drop the last reference
    // to its old one. A buffer still set on a voice is not freed, since that source's bound_ keeps
    // the clip alive.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

uint32_t Audio::createVoice() {
    if (!context_) return 0;
    ALuint id = 0;
    // Clears any older error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    return id;
}

void Audio::deleteVoice(uint32_t voice) {
    if (!context_ || voice == 0) return;
    ALuint id = voice;
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
}

// Sources with the same clip share one buffer, found by the clip's address. The weak pointer in
// the entry tells whether that address still means the same clip, without keeping it alive. OpenAL
// copies the samples, so the buffer does not depend on the clip's memory.
uint32_t Audio::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!context_ || !clip || clip->samples().empty()) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.id;
        alDeleteBuffers(1, &it->second.id);  // a new clip at the address of a dropped one
        buffers_.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
    buffers_[clip.get()] = {clip, id};
    return id;
}

void Audio::attach(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::detach(AudioSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

}  // namespace eng
