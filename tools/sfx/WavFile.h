#pragma once
// Writing sounds as WAV files: RIFF, one "fmt " chunk (PCM, 16-bit, mono) and one "data" chunk, 44 bytes of
// header, little-endian on every machine.
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

/// A float sample (nominally -1..1) as a 16-bit PCM value: round(x * 32767), limited to -32767..32767.
short toPcm16(float x);

/// Writes samples (-1..1; values beyond are limited) as a 16-bit mono PCM WAV file at sampleRate (Hz, > 0).
/// The file is written next to its final path and then renamed, so a reader never sees half a file.
/// Returns false and fills `error` (if given) when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
              std::string* error = nullptr);

}  // namespace sfx
