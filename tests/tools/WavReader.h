#pragma once
// A small WAV reader for the tests, written apart from the generator's writer so that a mistake in one is not
// repeated in the other. It walks the RIFF chunks instead of assuming the 44-byte layout.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sfxtest {

struct WavData {
    std::uint16_t format = 0;  ///< 1 = PCM
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;  ///< Hz
    std::uint32_t byteRate = 0;    ///< bytes per second
    std::uint16_t blockAlign = 0;  ///< bytes per sample frame
    std::uint16_t bitsPerSample = 0;
    std::uint32_t riffSize = 0;         ///< size field of the RIFF header
    std::size_t fileSize = 0;           ///< bytes in the file
    std::uint32_t dataSize = 0;         ///< size field of the data chunk
    std::vector<std::int16_t> samples;  ///< 16-bit samples of the data chunk
};

inline std::uint32_t readLe(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

/// The file's contents, or nothing when it is not a RIFF/WAVE file with a "fmt " and a "data" chunk.
inline std::optional<WavData> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    WavData w;
    w.fileSize = b.size();
    w.riffSize = readLe(b, 4, 4);
    bool haveFmt = false, haveData = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        std::uint32_t size = readLe(b, at + 4, 4);
        std::size_t body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            w.format = static_cast<std::uint16_t>(readLe(b, body, 2));
            w.channels = static_cast<std::uint16_t>(readLe(b, body + 2, 2));
            w.sampleRate = readLe(b, body + 4, 4);
            w.byteRate = readLe(b, body + 8, 4);
            w.blockAlign = static_cast<std::uint16_t>(readLe(b, body + 12, 2));
            w.bitsPerSample = static_cast<std::uint16_t>(readLe(b, body + 14, 2));
            haveFmt = true;
        } else if (id == "data") {
            w.dataSize = size;
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                w.samples.push_back(static_cast<std::int16_t>(readLe(b, body + i, 2)));
            }
            haveData = true;
        }
        at = body + size + (size & 1u);
    }
    if (!haveFmt || !haveData) return std::nullopt;
    return w;
}

}  // namespace sfxtest
