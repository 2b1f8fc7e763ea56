#pragma once
// A small JSON value with ordered object members, so records and templates keep their key order.
// Parsing uses nlohmann-json inside Json.cpp only; writing is our own (compact, UTF-8 kept as is).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Json {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Members = std::vector<Member>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : v_(b) {}
    Json(int i) : v_(static_cast<int64_t>(i)) {}
    Json(int64_t i) : v_(i) {}
    Json(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Json(float f) : v_(static_cast<double>(f)) {}
    Json(double d) : v_(d) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(std::string_view s) : v_(std::string(s)) {}
    static Json array(Array items = {}) {
        Json j;
        j.v_ = std::move(items);
        return j;
    }
    static Json object(Members members = {}) {
        Json j;
        j.v_ = std::move(members);
        return j;
    }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Float; }
    bool isInt() const { return type() == Type::Int; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    /// "null", "bool", "number", "string", "array" or "object", for error lines.
    const char* typeName() const;

    bool asBool() const { return std::get<bool>(v_); }
    double asNumber() const {
        return isInt() ? static_cast<double>(std::get<int64_t>(v_)) : std::get<double>(v_);
    }
    /// A float is truncated and clamped to the int64 range (0 for a non-finite one).
    int64_t asInt() const { return isInt() ? std::get<int64_t>(v_) : clampToInt(std::get<double>(v_)); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const Array& items() const { return std::get<Array>(v_); }
    Array& items() { return std::get<Array>(v_); }
    const Members& members() const { return std::get<Members>(v_); }
    Members& members() { return std::get<Members>(v_); }
    size_t size() const;

    /// The member with this key, or nullptr (also when this is not an object).
    const Json* get(std::string_view key) const;
    Json* get(std::string_view key);
    /// The member with this key, appended as null when absent (this becomes an object if it was null).
    Json& operator[](std::string_view key);
    void push(Json item);

    /// Arrays and objects nested deeper than this are refused by parse().
    static constexpr int kMaxDepth = 256;
    /// Parses text; on failure returns nothing and puts a one-line reason into *error.
    static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);
    /// Parses a file's whole text that must hold one object (a save, a record): on failure returns nothing
    /// and puts into why "the file is empty", "not JSON (<reason>)" or "expected an object, found <type>".
    static std::optional<Json> parseObject(std::string_view text, std::string& why);
    /// Compact text (no spaces or line breaks), or indented with `indent` spaces when indent > 0.
    std::string dump(int indent = 0) const;

    bool operator==(const Json& o) const = default;

private:
    static int64_t clampToInt(double d);
    void dumpTo(std::string& out, int indent, int depth) const;
    std::variant<std::nullptr_t, bool, int64_t, double, std::string, Array, Members> v_;
};

}  // namespace eng
