#pragma once
// A sound loaded by resource path ("Audio/engine_loop"): 16-bit samples, mono or stereo, kept in memory.
// WAV files of any format SDL reads (8/16/32-bit, float, any rate); more than two channels are mixed down.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"

namespace eng {

class AudioClip : public Asset {
public:
    static constexpr const char* kExtensions[] = {".wav"};
    /// nullptr and one error line naming the file when it is not a readable WAV.
    static std::shared_ptr<AudioClip> load(AssetSource& src);
    /// A clip from interleaved samples made in code (tones for tests, generated sounds).
    static std::shared_ptr<AudioClip> fromSamples(std::vector<int16_t> interleaved, int channels,
                                                  int sampleRate);

    int channels() const { return channels_; }      ///< 1 or 2
    int sampleRate() const { return sampleRate_; }  ///< Hz
    int64_t frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
    float length() const {
        return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0;
    }                                                                 ///< s
    const std::vector<int16_t>& samples() const { return samples_; }  ///< interleaved

private:
    int channels_ = 1;
    int sampleRate_ = 44100;
    std::vector<int16_t> samples_;
};

}  // namespace eng
