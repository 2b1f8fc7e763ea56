/*
 * Turns the bytes of a WAV file into 16-bit mono or stereo samples at the file's own rate. load()
 * decodes and converts with SDL, then hands the result to fromSamples(), which also takes samples
 * made in code.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<int16_t> interleaved, int channels,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    // Any channel count but 2 counts as mono, and a rate of 0 or less becomes 44100.
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    clip->samples_ = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::load(AssetSource& src) {
    SDL_RWops* rw = SDL_RWFromConstMem(src.bytes.data(), static_cast<int>(src.bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
        log::error("Audio clip " + src.file.string() + " is not a readable WAV file: " + SDL_GetError());
        return nullptr;
    }
    int outChannels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    int rc = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                               static_cast<Uint8>(outChannels), wav.freq);
    if (rc < 0) {
        log::error("Audio clip " + src.file.string() + ": unsupported sample format: " + SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place and may need more room than the input, by the factor len_mult.
    std::vector<Uint8> work(static_cast<size_t>(len) *
                            static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    size_t bytes = len;
    if (rc > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) != 0) {
            log::error("Audio clip " + src.file.string() + ": conversion failed: " + SDL_GetError());
            return nullptr;
        }
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    // 1000 bytes of 8-bit mono convert to 2000 bytes, so 1000 samples; an odd last byte is
    // dropped.
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return fromSamples(std::move(samples), outChannels, wav.freq);
}

}  // namespace eng
