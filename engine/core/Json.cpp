/*
 * Reads JSON text into a tree of Json values, edits that tree and writes it back as text. Reading
 * first scans the nesting depth, then lets nlohmann parse, then copies the library's tree into
 * Json values recursively. Writing walks the Json tree itself, without the library. Object members
 * are kept as a sequence, so they are written in the order they were read or added.
 */
#include "engine/core/Json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

// Integers and floats share one name, since JSON text knows only numbers; the result is meant for
// messages such as the one parseObject builds.
const char* Json::typeName() const {
    switch (type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Int:
        case Type::Float:
            return "number";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Object:
            return "object";
    }
    return "?";
}

// Casting a double outside the int64 range is undefined, so the ends are checked first.
// 9223372036854775808.0 is 2^63, one above INT64_MAX, which a double cannot hold exactly; hence >=
// rather than >. In range, the cast drops the fraction: -2.7 gives -2. NaN and both infinities
// give 0.
int64_t Json::clampToInt(double d) {
    if (!std::isfinite(d)) return 0;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    return static_cast<int64_t>(d);
}

size_t Json::size() const {
    if (isArray()) return items().size();
    if (isObject()) return members().size();
    return 0;
}

// Searches from the front, so the cost grows with the number of members and the first of two equal
// keys wins. A value that is not an object gives nullptr, so callers can look up a key without
// testing the type first.
const Json* Json::get(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : members())
        if (k == key) return &v;
    return nullptr;
}

Json* Json::get(std::string_view key) {
    // Casting const away is sound because this overload is called only on a non-const Json.
    return const_cast<Json*>(static_cast<const Json*>(this)->get(key));
}

// A null value turns into an object, and a missing key is appended holding null, so even reading
// through this operator can change the tree; use get for a lookup that must not. Adding another
// member later may move the storage, so do not keep the returned reference across such a call.
Json& Json::operator[](std::string_view key) {
    if (isNull()) v_ = Members{};
    if (Json* j = get(key)) return *j;
    members().emplace_back(std::string(key), Json{});
    return members().back().second;
}

void Json::push(Json item) {
    // Lets a default-made Json serve as a list: the first push turns null into an array.
    if (isNull()) v_ = Array{};
    items().push_back(std::move(item));
}

namespace {

// Recurses once per nesting level, which is why parse limits the depth before calling it.
Json fromNlohmann(const nlohmann::ordered_json& n) {
    using V = nlohmann::ordered_json::value_t;
    switch (n.type()) {
        case V::null:
        case V::discarded:
            return Json{};
        case V::boolean:
            return Json(n.get<bool>());
        case V::number_integer:
            return Json(n.get<int64_t>());
        case V::number_unsigned: {
            // Beyond int64 a count stays a (rounded) number rather than wrapping to a negative one.
            uint64_t u = n.get<uint64_t>();
            // For example 9223372036854775807 stays an integer, while 9223372036854775808 becomes
            // a double.
            if (u > static_cast<uint64_t>(INT64_MAX)) return Json(static_cast<double>(u));
            return Json(static_cast<int64_t>(u));
        }
        case V::number_float:
            return Json(n.get<double>());
        case V::string:
            return Json(n.get<std::string>());
        case V::binary:
            return Json{};
        case V::array: {
            Json::Array a;
            a.reserve(n.size());
            for (auto& e : n) a.push_back(fromNlohmann(e));
            return Json::array(std::move(a));
        }
        case V::object: {
            Json::Members m;
            m.reserve(n.size());
            // The library's ordered variant keeps members in text order, and this loop passes that
            // order on.
            for (auto it = n.begin(); it != n.end(); ++it) m.emplace_back(it.key(), fromNlohmann(it.value()));
            return Json::object(std::move(m));
        }
    }
    return Json{};
}

// Takes each byte as unsigned, since a signed char would make UTF-8 bytes from 0x80 up negative
// and send them into the control-character branch. They are copied unchanged instead.
void escape(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

/// The offset of the first bracket that opens level kMaxDepth + 1, or npos. Brackets inside strings do not
/// count; the text need not be valid JSON (the parser judges that).
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and expose the brackets behind it to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Json::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// On failure the result is empty and the reason goes to error, unless that is null; on success
// error is left as it was.
std::optional<Json> Json::parse(std::string_view text, std::string* error) {
    // A UTF-8 byte-order mark is accepted and ignored.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    // Building, copying and freeing a value recurse once per level: refuse deep nesting before any of it.
    if (size_t at = tooDeepAt(text); at != std::string_view::npos) {
        if (error)
            *error = "arrays and objects nested deeper than " + std::to_string(kMaxDepth) +
                     " levels (at byte " + std::to_string(at) + ")";
        return std::nullopt;
    }
    // The library's exceptions, for malformed text or a number too large for a double such as
    // 1e999, become an empty result. Others, such as running out of memory, pass through to the
    // caller.
    try {
        return fromNlohmann(nlohmann::ordered_json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::exception& e) {
        if (error) {
            // "[json.exception.parse_error.101] parse error at line 1, ...": the reader needs the second
            // part.
            std::string_view what = e.what();
            if (what.starts_with("[json.exception.")) {
                size_t close = what.find("] ");
                if (close != std::string_view::npos) what.remove_prefix(close + 2);
            }
            *error = std::string(what);
        }
        return std::nullopt;
    }
}

std::optional<Json> Json::parseObject(std::string_view text, std::string& why) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors add
    // These four characters are the whitespace JSON allows. Testing for them here gives a blank
    // file a plainer message than the parser's own.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        why = "the file is empty";
        return std::nullopt;
    }
    std::string parseError;
    std::optional<Json> json = parse(text, &parseError);
    if (!json) {
        why = "not JSON (" + parseError + ")";
        return std::nullopt;
    }
    // Valid JSON of another kind is refused too: "[1]" gives "expected an object, found array".
    if (!json->isObject()) {
        why = std::string("expected an object, found ") + json->typeName();
        return std::nullopt;
    }
    return json;
}

// With indent 0 or less everything goes on one line without spaces; a positive indent is the
// number of spaces per level.
std::string Json::dump(int indent) const {
    std::string out;
    dumpTo(out, indent, 0);
    return out;
}

// The depth is that of the value itself: children go one level deeper and the closing bracket
// returns to it. With indent 2, {"a":[1]} puts "a" after two spaces, 1 after four, the ] after two
// and the } at the margin.
void Json::dumpTo(std::string& out, int indent, int depth) const {
    auto newline = [&](int d) {
        if (indent <= 0) return;
        out += '\n';
        out.append(static_cast<size_t>(indent * d), ' ');
    };
    switch (type()) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += asBool() ? "true" : "false";
            break;
        case Type::Int:
            out += std::to_string(std::get<int64_t>(v_));
            break;
        case Type::Float: {
            double d = std::get<double>(v_);
            // JSON has no spelling for NaN or infinity, so such a value reads back as null, not as
            // a number.
            if (!std::isfinite(d)) {
                out += "null";
                break;
            }
            if (d == 0) d = 0;  // "-0" would read back as the integer 0: the text must stay what it was
            char buf[64];
            // The shortest text that reads back as the same double. A whole value has no decimal
            // point, so 2.0 is written as "2" and returns as an integer.
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            out.append(buf, res.ptr);
            break;
        }
        case Type::String:
            escape(out, asString());
            break;
        case Type::Array: {
            out += '[';
            bool first = true;
            for (auto& e : items()) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                e.dumpTo(out, indent, depth + 1);
            }
            // An empty array skips both line breaks and prints as "[]"; objects do the same below.
            if (!items().empty()) newline(depth);
            out += ']';
            break;
        }
        case Type::Object: {
            out += '{';
            bool first = true;
            for (auto& [k, v] : members()) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                escape(out, k);
                out += indent > 0 ? ": " : ":";
                v.dumpTo(out, indent, depth + 1);
            }
            if (!members().empty()) newline(depth);
            out += '}';
            break;
        }
    }
}

}  // namespace eng
