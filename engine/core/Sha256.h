#pragma once
// SHA-256 of a byte string (FIPS 180-4), for checking that a file arrived whole: a map shared between players
// carries the digest of its contents, so one cut short or altered on the way is told apart from a good one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    /// Adds bytes to the message.
    void update(std::string_view bytes);
    /// The digest of everything added; the object is spent afterwards (start a new one for another message).
    Digest finish();

    /// The digest of bytes as 64 lower-case hexadecimal digits.
    static std::string hex(std::string_view bytes);

private:
    void block(const uint8_t* p);

    std::array<uint32_t, 8> h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;  ///< bytes waiting in buffer_
    uint64_t length_ = 0;  ///< bytes added so far
};

}  // namespace eng
