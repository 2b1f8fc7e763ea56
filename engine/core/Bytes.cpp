/*
 * Turns values into bytes and back, and computes two checksums over bytes. The writer's
 * fixed-width numbers go through u8 lowest byte first, and the reader rebuilds them with the same
 * shifts, so the host's byte order doesn't matter. Each read passes through take, whose failure
 * sticks in ok_.
 */
#include "engine/core/Bytes.h"

#include <array>
#include <cstring>

namespace eng {

void ByteWriter::u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
}

// Low seven bits go first: 300 becomes 0xAC, 0x02.
void ByteWriter::varint(uint64_t v) {
    while (v >= 0x80) {
        u8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    u8(static_cast<uint8_t>(v));
}

void ByteWriter::svarint(int64_t v) {
    // v >> 63 is all ones for a negative v, which flips the doubled value: -3 gives 5, while 3
    // gives 6.
    varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void ByteWriter::f32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ByteWriter::str(std::string_view s) {
    varint(s.size());
    raw(s);
}

bool ByteReader::take(size_t n) {
    // Comparing with the bytes left avoids at_ + n, which could wrap for a huge n.
    if (!ok_ || in_.size() - at_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return static_cast<uint8_t>(in_[at_++]);
}

uint16_t ByteReader::u16() {
    // Claiming both bytes first means a short read consumes nothing.
    if (!take(2)) return 0;
    // Read in its own statement, because the operands of | have no fixed evaluation order.
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
}

uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
}

uint64_t ByteReader::u64() {
    if (!take(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(u8()) << (8 * i);
    return v;
}

uint64_t ByteReader::varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 70; shift += 7) {
        uint8_t b = u8();
        if (!ok_) return 0;
        // The tenth byte has room for bit 63 alone.
        if (shift == 63 && (b & 0x7E)) break;  // bits beyond the 64th
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
}

int64_t ByteReader::svarint() {
    uint64_t z = varint();
    // The right-hand side is 0 or all ones, from the lowest bit: 5 gives 2 with every bit flipped,
    // -3.
    return static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1));
}

float ByteReader::f32() {
    uint32_t bits = u32();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string ByteReader::str(size_t maxLength) {
    uint64_t n = varint();
    // The length is checked as 64 bits, before it is narrowed or anything is allocated.
    if (!ok_ || n > maxLength || n > remaining()) {
        ok_ = false;
        return {};
    }
    return std::string(raw(static_cast<size_t>(n)));
}

std::string_view ByteReader::raw(size_t n) {
    if (!take(n)) return {};
    std::string_view v = in_.substr(at_, n);
    at_ += n;
    return v;
}

namespace {

std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

}  // namespace

uint32_t crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint64_t hash64(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    for (char ch : bytes) {
        // Without the cast a negative char would sign-extend and disturb the upper 56 bits.
        h ^= static_cast<uint8_t>(ch);
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace eng
