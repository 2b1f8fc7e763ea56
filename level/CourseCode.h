#pragma once
// A rally course's code: its seed and roughness in a short text that players pass on ("81J2"), so that
// two players ride the same course and compare times. The same code builds the same course on every build.
//
// The text is Crockford's base 32 (digits and letters without I, L, O and U): the seed's digits, then two
// digits of the roughness in hundredths, then one check digit (the digits' weighted sum modulo 31), grouped
// by four with dashes. It is read case-blind, with dashes and spaces ignored, O read as 0 and I and L as 1;
// a code whose check digit does not match (a typo) is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct CourseCode {
    static constexpr uint64_t kMaxSeed = 9'223'372'036'854'775'807ULL;  ///< 2^63 - 1, as --seed takes

    uint64_t seed = 0;  ///< the course's random numbers
    int roughness = 0;  ///< hundredths, 0..100

    /// The roughness as the course generator takes it, 0..1.
    float roughnessValue() const { return static_cast<float>(roughness) / 100.0f; }
    /// Hundredths of a roughness 0..1 (rounded; out-of-range values clamped).
    static int hundredths(double roughness);

    /// The code as players see it ("81J2" is seed 8 at roughness 0.50; "3ZZZ-ZZZ1-5S" a 32-bit seed).
    std::string text() const;
    /// A code typed in; none when it is no code (a character outside the alphabet, too short, a seed
    /// beyond kMaxSeed, a roughness above 100, a check digit that does not match).
    static std::optional<CourseCode> parse(std::string_view text);

    bool operator==(const CourseCode&) const = default;
};
