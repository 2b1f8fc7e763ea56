// Compression of the game's binary streams: what is deflated inflates to the same bytes; data that is cut
// short, garbled or would grow past its reader's limit inflates to nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Deflate.h"

TEST(Deflate, RoundTripsAndRefusesWhatIsNotWholeData) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>(i % 7 == 0 ? i & 0xFF : 0);
    std::string packed = eng::deflate(text);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.size(), text.size() / 4) << "mostly zeros pack small";
    std::string out;
    ASSERT_TRUE(eng::inflate(packed, out, text.size()));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(eng::inflate(eng::deflate(""), out, 0));
    EXPECT_EQ(out, "");

    EXPECT_FALSE(eng::inflate(packed, out, text.size() - 1)) << "beyond the limit";
    EXPECT_TRUE(out.empty());
    for (size_t cut : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
        EXPECT_FALSE(eng::inflate(packed.substr(0, cut), out, text.size())) << "cut at " << cut;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(eng::inflate(packed + "x", out, text.size())) << "bytes after the end";
    std::string garbled = packed;
    garbled[garbled.size() / 2] ^= 0x55;
    EXPECT_FALSE(eng::inflate(garbled, out, text.size())) << "its own checksum catches a flipped byte";
    EXPECT_FALSE(eng::inflate("not zlib at all", out, 100));
}
