// SHA-256 against the standard's test vectors, across block edges and fed in pieces.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Sha256.h"

TEST(Sha256, MatchesTheStandardVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length needs a block
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // On failure the message length is printed instead of the message, since one case is a million
    // bytes long.
    for (const Case& c : cases) EXPECT_EQ(eng::Sha256::hex(c.message), c.digest) << c.message.size();
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string text;
    // The cast keeps the low eight bits. As 37 is odd, the first 256 bytes all differ, so a lost
    // or repeated byte shows in the digest.
    for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 37);
    const std::string whole = eng::Sha256::hex(text);
    // Around the 64-byte block, 63 leaves it one byte short and 65 spills one over. A cut of 0
    // makes the first update empty.
    for (size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
        eng::Sha256 s;
        s.update(std::string_view(text).substr(0, cut));
        s.update(std::string_view(text).substr(cut));
        eng::Sha256::Digest d = s.finish();
        std::string hex;
        // High half first: 0xba becomes "ba", as in hex().
        for (uint8_t b : d) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[b >> 4];
            hex += kDigits[b & 0xF];
        }
        EXPECT_EQ(hex, whole) << cut;
    }
}
