/*
 * Turns numbers, vectors and strings into display text and fills numbered placeholders in a
 * pattern. Lone floats and doubles go through one shortest-form routine, while vector and
 * rectangle components go through a two-decimal one. The formatter receives arguments already
 * converted to strings, so it only finds placeholders and copies text.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

// Stays a template so to_chars sees the real type: 0.1f gives "0.1", whereas widened to double
// first it would give "0.10000000149011612".
template <class F>
static void appendShortest(std::string& out, F v) {
    if (std::isnan(v)) {
        out.append("NaN");
    } else if (std::isinf(v)) {
        out.append(v > 0 ? "Infinity" : "-Infinity");
    } else if (v == 0) {
        out.push_back('0');  // -0 too
    } else {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        // to_chars writes no terminating zero, so the end it returns bounds the text.
        out.append(buf, res.ptr);
    }
}

template <class F>
static std::string shortest(F v) {
    std::string s;
    appendShortest(s, v);
    return s;
}

std::string toText(float v) {
    return shortest(v);
}
void appendText(std::string& out, float v) {
    appendShortest(out, v);
}
std::string toText(double v) {
    return shortest(v);
}
std::string toText(bool v) {
    return v ? "True" : "False";
}
std::string toText(const std::string& v) {
    return v;
}
std::string toText(std::string_view v) {
    return std::string(v);
}
std::string toText(const char* v) {
    return v ? v : "";
}

static std::string fixed2(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    // Small negatives round to a signed zero: -0.004f prints as "-0.00" and becomes "0.00" here.
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string toText(Vec2 v) {
    return "(" + fixed2(v.x) + ", " + fixed2(v.y) + ")";
}
std::string toText(Vec3 v) {
    return "(" + fixed2(v.x) + ", " + fixed2(v.y) + ", " + fixed2(v.z) + ")";
}
std::string toText(Vec4 v) {
    return "(" + fixed2(v.x) + ", " + fixed2(v.y) + ", " + fixed2(v.z) + ", " + fixed2(v.w) + ")";
}
std::string toText(const Rect& r) {
    return "(x:" + fixed2(r.x) + ", y:" + fixed2(r.y) + ", width:" + fixed2(r.width) +
           ", height:" + fixed2(r.height) + ")";
}

std::string formatList(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t length = pattern.size();
    for (const std::string& a : args) length += a.size();
    // Enough when each argument is used at most once; repeated placeholders may make the string
    // grow.
    out.reserve(length);
    size_t from = 0;  // the start of the text not copied yet
    for (size_t i = pattern.find('{'); i != std::string_view::npos; i = pattern.find('{', i + 1)) {
        size_t close = pattern.find('}', i);
        if (close == std::string_view::npos || close == i + 1) continue;
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole text between the braces must be an index in range, so "{1x}" stays as written,
        // as does "{2}" with two arguments. Only i moves on, so in "{a{0}" the second brace still
        // gets its turn and "{a" is copied before the argument.
        if (ec != std::errc{} || ptr != digits.data() + digits.size() || index >= args.size()) continue;
        out.append(pattern.substr(from, i - from)).append(args[index]);
        from = close + 1;
        // The search resumes after the closing brace. Inserted arguments go to out and are never
        // scanned, so braces inside them stay literal.
        i = close;
    }
    out.append(pattern.substr(from));
    return out;
}

}  // namespace eng
