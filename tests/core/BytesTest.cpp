// Binary reading and writing: values come back as written, a reader never runs past its end, and the
// checksum and hash are the published ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"

namespace {

uint32_t bitsOf(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

TEST(Bytes, ValuesComeBackAsWrittenAndSmallOnesAreShort) {
    struct Case {
        int64_t value;
        size_t bytes;  // of the zigzag varint
    };
    const std::vector<Case> cases = {{0, 1},
                                     {-1, 1},
                                     {63, 1},
                                     {-64, 1},
                                     {64, 2},
                                     {-65, 2},
                                     {8191, 2},
                                     {8192, 3},
                                     {std::numeric_limits<int64_t>::max(), 10},
                                     {std::numeric_limits<int64_t>::min(), 10}};
    for (const Case& c : cases) {
        eng::ByteWriter w;
        w.svarint(c.value);
        EXPECT_EQ(w.size(), c.bytes) << c.value;
        eng::ByteReader r(w.bytes());
        EXPECT_EQ(r.svarint(), c.value);
        EXPECT_TRUE(r.ok() && r.atEnd()) << c.value;
    }
    eng::ByteWriter w;
    w.u8(0xAB);
    w.u16(0xBEEF);
    w.u32(0xDEADBEEF);
    w.u64(0x0123456789ABCDEFULL);
    w.varint(std::numeric_limits<uint64_t>::max());
    const float odd[] = {-0.0f, 1e-45f, std::numeric_limits<float>::quiet_NaN(), 0.1f};
    for (float f : odd) w.f32(f);
    w.str("田园");
    EXPECT_EQ(w.bytes().substr(1, 2), std::string("\xEF\xBE", 2)) << "little-endian";
    eng::ByteReader r(w.bytes());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16(), 0xBEEF);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.u64(), 0x0123456789ABCDEFULL);
    EXPECT_EQ(r.varint(), std::numeric_limits<uint64_t>::max());
    for (float f : odd) EXPECT_EQ(bitsOf(r.f32()), bitsOf(f)) << "the exact bits";
    EXPECT_EQ(r.str(), "田园");
    EXPECT_TRUE(r.ok() && r.atEnd());
}

TEST(Bytes, AReaderStopsAtItsEndAndStaysFailed) {
    eng::ByteWriter w;
    w.u32(7);
    w.str("abcdef");
    const std::string all = w.bytes();
    for (size_t cut = 0; cut < all.size(); ++cut) {
        eng::ByteReader r(std::string_view(all).substr(0, cut));
        uint32_t v = r.u32();
        std::string s = r.str();
        EXPECT_FALSE(r.ok()) << "cut at " << cut;
        if (cut < 4) {
            EXPECT_EQ(v, 0u);
        }
        EXPECT_EQ(s, "");
        EXPECT_EQ(r.u8(), 0) << "failed for good";
    }
    // A length beyond what is left, or beyond the limit, fails without reading.
    eng::ByteWriter big;
    big.varint(1000);
    big.raw("xyz");
    eng::ByteReader r1(big.bytes());
    EXPECT_EQ(r1.str(), "");
    EXPECT_FALSE(r1.ok());
    eng::ByteWriter longOne;
    longOne.str(std::string(100, 'a'));
    eng::ByteReader r2(longOne.bytes());
    EXPECT_EQ(r2.str(10), "");
    EXPECT_FALSE(r2.ok());
    // Eleven continuation bytes, or a tenth byte with bits past the 64th, are no number.
    // The reader only views its bytes: they live in named strings for as long as it reads.
    const std::string elevenMore(11, '\x80');
    eng::ByteReader r3(elevenMore);
    r3.varint();
    EXPECT_FALSE(r3.ok());
    const std::string pastBit64 = std::string(9, '\xFF') + "\x02";
    eng::ByteReader r4(pastBit64);
    r4.varint();
    EXPECT_FALSE(r4.ok());
}

TEST(Bytes, ChecksumAndHashAreThePublishedOnes) {
    EXPECT_EQ(eng::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(eng::crc32(""), 0u);
    EXPECT_EQ(eng::hash64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(eng::hash64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_NE(eng::hash64("ab"), eng::hash64("ba"));
}
