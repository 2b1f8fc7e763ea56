#pragma once
// Lossless compression of the game's own binary data (the streams of a replay): zlib's deflate.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// The bytes deflated (zlib format, best compression).
std::string deflate(std::string_view bytes);
/// Inflates zlib data into out; false (out empty) when the data is not whole zlib data or would inflate to
/// more than maxBytes (so a small file cannot claim memory beyond what its reader allows).
bool inflate(std::string_view data, std::string& out, size_t maxBytes);

}  // namespace eng
