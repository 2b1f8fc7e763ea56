#pragma once
// Text of numbers and vectors as the game shows and logs them, and "{0}"-style formatting.
//   format("i:{0},slider.value{1}", 12, 0.52f)  ->  "i:12,slider.value0.52"
// Floats print in their shortest round-trip form ("3750", "0.5", "56.25"); vectors as "(0.50, 1.00)".
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

std::string toText(float v);
/// Appends the text of v (as toText gives it) to out, without a string of its own: for lines made often.
void appendText(std::string& out, float v);
std::string toText(double v);
std::string toText(bool v);
std::string toText(const std::string& v);
std::string toText(std::string_view v);
std::string toText(const char* v);
std::string toText(Vec2 v);
std::string toText(Vec3 v);
std::string toText(Vec4 v);
std::string toText(const Rect& r);
template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)std::string toText(T v) {
    return std::to_string(v);
}

/// Replaces each "{N}" by the text of argument N; other text is copied as it stands.
std::string formatList(std::string_view pattern, const std::vector<std::string>& args);

template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return formatList(pattern, {toText(args)...});
}

}  // namespace eng
