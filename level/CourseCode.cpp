/*
 * Writes a course as short text and reads it back. text() puts the seed in base 32, appends two
 * roughness digits and has check() sum up all of them; parse() undoes this from the back, check
 * digit first, then roughness, then seed. Both rely on the same check(), so changing its weights
 * refuses codes already passed on.
 */
#include "level/CourseCode.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int digitOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int i = 0; i < 32; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}

// Weights start at 1, so swapping neighbours usually changes the sum. Digits 8, 1, 18 give 8 + 2 +
// 54 = 64, which is 2 modulo 31.
int check(const std::vector<int>& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum = (sum + static_cast<int>(i + 1) * digits[i]) % 31;
    return sum;
}

}  // namespace

int CourseCode::hundredths(double roughness) {
    // A NaN would pass through clamp, and lround has no defined result for it.
    if (!std::isfinite(roughness)) return 0;
    return static_cast<int>(std::lround(std::clamp(roughness, 0.0, 1.0) * 100));
}

std::string CourseCode::text() const {
    std::vector<int> digits;
    uint64_t s = seed;
    do {
        digits.insert(digits.begin(), static_cast<int>(s % 32));
        s /= 32;
    } while (s > 0);
    int r = std::clamp(roughness, 0, 100);
    digits.push_back(r / 32);
    digits.push_back(r % 32);
    digits.push_back(check(digits));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += '-';
        out += kDigits[digits[i]];
    }
    return out;
}

std::optional<CourseCode> CourseCode::parse(std::string_view text) {
    std::vector<int> digits;
    for (char c : text) {
        if (c == '-' || c == ' ') continue;
        int d = digitOf(c);
        if (d < 0 || digits.size() > 20) return std::nullopt;
        digits.push_back(d);
    }
    if (digits.size() < 4) return std::nullopt;
    int given = digits.back();
    digits.pop_back();
    if (check(digits) != given) return std::nullopt;
    CourseCode code;
    code.roughness = digits[digits.size() - 2] * 32 + digits[digits.size() - 1];
    if (code.roughness > 100) return std::nullopt;
    for (size_t i = 0; i + 2 < digits.size(); ++i) {
        // Tested before multiplying, because seed * 32 could wrap round 64 bits and look small
        // again.
        if (code.seed > (kMaxSeed - static_cast<uint64_t>(digits[i])) / 32) return std::nullopt;
        code.seed = code.seed * 32 + static_cast<uint64_t>(digits[i]);
    }
    return code;
}
