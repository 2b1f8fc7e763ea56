#pragma once
// Binary data of the game's own files (replays): little-endian whole numbers of fixed width, variable-length
// whole numbers (7 bits to a byte, the high bit saying another byte follows; signed ones zigzag-coded so
// that small magnitudes of either sign are short), the exact bits of floats, and length-prefixed strings.
// Also the checksum that guards a section of such a file (CRC-32, the zlib polynomial) and a 64-bit hash of
// bytes for telling files apart (FNV-1a).
//
// A reader never reads past its end: a read that would yields 0 (or an empty string) and leaves the reader
// failed (ok() false) for good, so a caller may read a whole record and check once.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class ByteWriter {
public:
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    /// 1 to 10 bytes: 0..127 in one.
    void varint(uint64_t v);
    /// Zigzag then varint: -64..63 in one byte.
    void svarint(int64_t v);
    /// The float's 32 bits, exactly.
    void f32(float v);
    /// Length (varint) then the bytes.
    void str(std::string_view s);
    void raw(std::string_view bytes) { out_.append(bytes); }

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }
    size_t size() const { return out_.size(); }

private:
    std::string out_;
};

class ByteReader {
public:
    /// Reads the bytes in place: they must outlive the reader.
    explicit ByteReader(std::string_view bytes) : in_(bytes) {}
    /// A temporary string would be gone before the first read: refused.
    explicit ByteReader(std::string&&) = delete;

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    /// Fails on more than 10 bytes or bits beyond 64.
    uint64_t varint();
    int64_t svarint();
    float f32();
    /// Fails when the length runs past the end or beyond maxLength bytes.
    std::string str(size_t maxLength = 4096);
    /// The next n bytes (fails when fewer are left).
    std::string_view raw(size_t n);

    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }
    size_t offset() const { return at_; }
    size_t remaining() const { return in_.size() - at_; }
    /// Marks the reader failed (a value read was out of its range).
    void fail() { ok_ = false; }

private:
    bool take(size_t n);  // false (and failed) when fewer than n bytes are left

    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

/// CRC-32 (polynomial 0xEDB88320, as zlib and PNG use): crc32("123456789") == 0xCBF43926.
uint32_t crc32(std::string_view bytes);
/// 64-bit FNV-1a of the bytes (not for security: it tells files apart).
uint64_t hash64(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ULL);

}  // namespace eng
