/*
 * Builds a whole WAV file in memory and then puts it on disk in two moves. writeWav checks the
 * rate and the size, appends header and samples through the little-endian helpers, writes the
 * bytes to a neighbouring .part file and renames that to the final name. Each failure returns
 * false with its text passed through fail.
 */
#include "tools/sfx/WavFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace sfx {
namespace {

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void putU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

short toPcm16(float x) {
    double scaled = std::round(static_cast<double>(x) * 32767.0);
    if (scaled > 32767.0) scaled = 32767.0;
    if (scaled < -32767.0) scaled = -32767.0;
    // NaN slips through both limits, because comparisons with it are false; it becomes silence
    // here, before a cast that would be undefined for it.
    if (std::isnan(scaled)) scaled = 0.0;
    return static_cast<short>(scaled);
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
              std::string* error) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
    if (sampleRate <= 0) {
        fail(error, "sample rate must be positive");
        return false;
    }
    const auto dataBytes = static_cast<std::uint64_t>(samples.size()) * kBlockAlign;
    // The RIFF size field must hold 36 + dataBytes in 32 bits, so the limit leaves room for those
    // 36.
    if (dataBytes > 0xffffffffULL - 36) {
        fail(error, "too many samples for one WAV file");
        return false;
    }

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    putU32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    bytes += "WAVE";
    bytes += "fmt ";
    putU32(bytes, 16);  // size of the PCM format record
    putU16(bytes, 1);   // PCM
    putU16(bytes, kChannels);
    putU32(bytes, static_cast<std::uint32_t>(sampleRate));
    putU32(bytes, static_cast<std::uint32_t>(sampleRate) * kBlockAlign);
    putU16(bytes, kBlockAlign);
    putU16(bytes, kBits);
    bytes += "data";
    putU32(bytes, static_cast<std::uint32_t>(dataBytes));
    // The unsigned cast keeps the two's complement bits: -1 is stored as ff ff.
    for (float s : samples) putU16(bytes, static_cast<std::uint16_t>(toPcm16(s)));

    std::filesystem::path partial = file;
    partial += ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            fail(error, "cannot open " + partial.string() + " for writing");
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a late write error shows in the stream state
        // tested next, before the rename.
        out.close();
        if (!out) {
            fail(error, "cannot write " + partial.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        fail(error, "cannot rename " + partial.string() + " to " + file.string());
        return false;
    }
    return true;
}

}  // namespace sfx
