#pragma once
// Field tables: each component class (and each plain record) lists its serialised fields once, one entry
// to a line,
//   static void describe(Fields<WaistScript>& f) {
//       f("Waist", &WaistScript::Waist);
//       f("driver", &WaistScript::driver);
//       f.method("rallyButtonFunction", &WaistScript::rallyButtonFunction);
//   }
// and the same table loads templates and scenes, saves what the editor builds, writes save files, and
// binds buttons to methods by name.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Component;
class Node;

/// State while a file's values are read: where errors go and how object paths resolve.
struct LoadContext {
    std::string file;                                ///< named in error lines
    Assets* assets = nullptr;                        ///< for asset fields; none: asset fields fail
    std::function<Node*(std::string_view)> resolve;  ///< object path -> object (nullptr if absent)
    std::string where;                               ///< the field being read, for error lines
    std::string error;                               ///< the first hard error (a failed load)

    /// Records a hard error (the load fails) and returns false.
    bool fail(const std::string& problem);
    bool wrongType(const char* expected, const Json& got);
    /// A soft problem: logged with the file and field, the load goes on.
    void warn(const std::string& problem) const;
    /// An error line with the file and field whose load still goes on (a reference to nothing).
    void complain(const std::string& problem) const;
};

/// State while values are written: how object references become paths.
struct SaveContext {
    std::function<std::string(const Node*)> pathOf;  ///< "" writes the reference as none
};

struct FieldInfo {
    std::string name;
    std::function<bool(void*, const Json&, LoadContext&)> load;
    std::function<Json(const void*, SaveContext&)> save;
};

struct MethodInfo {
    std::string name;
    std::function<void(void*)> call;
};

/// Everything the engine knows about a serialisable class.
struct TypeInfo {
    std::string name;
    std::string source;  ///< the source file that registered a component class
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> create;  ///< components only
    std::function<void*(Component*)> self;               ///< Component* -> pointer to the most derived type

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    /// Reads every member of obj (a JSON object) into the fields; unknown keys are warned about.
    bool loadFields(void* target, const Json& obj, LoadContext& ctx) const;
    Json saveFields(const void* target, SaveContext& ctx) const;
};

template <class F, class Enable = void>
struct Codec;  // load(const Json&, F&, LoadContext&) -> bool, save(const F&, SaveContext&) -> Json

template <class T>
class Fields {
public:
    explicit Fields(TypeInfo& info) : info_(info) {}

    /// One field; entries are statements of their own (no chaining), one to a line.
    template <class F, class C>
    requires std::is_base_of_v<C, T>
    void operator()(const char* name, F C::*member) {
        info_.fields.push_back({name,
                                [member](void* o, const Json& j, LoadContext& c) {
                                    return Codec<F>::load(j, static_cast<T*>(o)->*member, c);
                                },
                                [member](const void* o, SaveContext& s) {
                                    return Codec<F>::save(static_cast<const T*>(o)->*member, s);
                                }});
    }

    /// A method that buttons can bind to by name.
    template <class C>
    requires std::is_base_of_v<C, T>
    void method(const char* name, void (C::*m)()) {
        info_.methods.push_back({name, [m](void* o) { (static_cast<T*>(o)->*m)(); }});
    }

private:
    TypeInfo& info_;
};

template <class R>
concept Described = requires(Fields<R>& f) {
    R::describe(f);
};

/// The field table of a plain record.
template <Described R>
const TypeInfo& recordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.type = typeid(R);
        Fields<R> f(i);
        R::describe(f);
        return i;
    }();
    return info;
}

/// A record as a JSON object with its keys in declaration order.
template <Described R>
Json toJson(const R& r) {
    SaveContext s;
    return recordInfo<R>().saveFields(&r, s);
}

/// Reads a record: keys are matched by name, unknown keys ignored, absent keys keep their value.
/// Returns false with a one-line reason in *error when a value has the wrong type.
template <Described R>
bool fromJson(const Json& j, R& r, std::string* error = nullptr) {
    LoadContext ctx;
    ctx.file = "record";
    if (!j.isObject()) {
        if (error) *error = std::string("expected an object, found ") + j.typeName();
        return false;
    }
    TypeInfo quiet = recordInfo<R>();
    bool ok = true;
    for (auto& [key, value] : j.members()) {
        if (const FieldInfo* f = quiet.field(key)) {
            ctx.where = key;
            ok = f->load(&r, value, ctx) && ok;
        }
    }
    if (!ok && error) *error = ctx.error;
    return ok;
}

// --- codecs ---------------------------------------------------------------------------------------

template <>
struct Codec<bool> {
    static bool load(const Json& j, bool& v, LoadContext& c) {
        if (!j.isBool()) return c.wrongType("a bool", j);
        v = j.asBool();
        return true;
    }
    static Json save(const bool& v, SaveContext&) { return v; }
};

/// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1).
Json floatJson(float v);
/// Reads a whole number into an int64; a fraction, a non-finite value or one beyond int64 fails.
bool loadWholeNumber(const Json& j, int64_t& out, LoadContext& c);
/// Reads a number into a double, or within a float's range when asFloat.
bool loadRealNumber(const Json& j, double& out, bool asFloat, LoadContext& c);

template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct Codec<N> {
    /// Every value is range-checked: a file cannot ask for what the field cannot hold.
    static bool load(const Json& j, N& v, LoadContext& c) {
        if (!j.isNumber()) return c.wrongType("a number", j);
        if constexpr (std::is_integral_v<N>) {
            int64_t i = 0;
            if (!loadWholeNumber(j, i, c)) return false;
            bool fits = std::is_signed_v<N>
                            ? i >= static_cast<int64_t>(std::numeric_limits<N>::min()) &&
                                  i <= static_cast<int64_t>(std::numeric_limits<N>::max())
                            : i >= 0 && static_cast<uint64_t>(i) <=
                                            static_cast<uint64_t>(std::numeric_limits<N>::max());
            if (!fits)
                return c.fail("the value " + std::to_string(i) + " is out of range (" +
                              std::to_string(std::numeric_limits<N>::min()) + ".." +
                              std::to_string(std::numeric_limits<N>::max()) + ")");
            v = static_cast<N>(i);
        } else {
            double d = 0;
            if (!loadRealNumber(j, d, std::is_same_v<N, float>, c)) return false;
            v = static_cast<N>(d);
        }
        return true;
    }
    static Json save(const N& v, SaveContext&) {
        if constexpr (std::is_integral_v<N>) {
            return Json(static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<N, float>) {
            return floatJson(v);
        } else {
            return Json(static_cast<double>(v));
        }
    }
};

namespace detail {

/// True when V is one of E's named values (the compiler spells an unnamed value as a cast, "(E)7").
template <class E, E V>
constexpr bool isNamedEnumValue() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t at = f.rfind("V = ");
    return at != std::string_view::npos && at + 4 < f.size() && f[at + 4] != '(';
}

inline constexpr int kEnumProbe = 64;

template <class E, int... I>
constexpr std::array<bool, sizeof...(I)> namedEnumValues(std::integer_sequence<int, I...>) {
    return {isNamedEnumValue<E, static_cast<E>(I)>()...};
}

/// Which of the values 0..kEnumProbe-1 name one of E's enumerators.
template <class E>
inline constexpr auto kNamedValues = namedEnumValues<E>(std::make_integer_sequence<int, kEnumProbe>{});

}  // namespace detail

/// Enumerations by their number: only a value that names one of the enumerators (0..63) loads.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static bool load(const Json& j, E& v, LoadContext& c) {
        if (!j.isNumber()) return c.wrongType("a number (enumeration value)", j);
        int64_t i = 0;
        if (!loadWholeNumber(j, i, c)) return false;
        if (i < 0 || i >= detail::kEnumProbe || !detail::kNamedValues<E>[static_cast<size_t>(i)]) {
            int last = 0;
            for (int k = 0; k < detail::kEnumProbe; ++k)
                if (detail::kNamedValues<E>[static_cast<size_t>(k)]) last = k;
            return c.fail("the enumeration value " + std::to_string(i) + " is out of range (0.." +
                          std::to_string(last) + ")");
        }
        v = static_cast<E>(i);
        return true;
    }
    static Json save(const E& v, SaveContext&) { return Json(static_cast<int64_t>(v)); }
};

template <>
struct Codec<std::string> {
    static bool load(const Json& j, std::string& v, LoadContext& c) {
        if (!j.isString()) return c.wrongType("a string", j);
        v = j.asString();
        return true;
    }
    static Json save(const std::string& v, SaveContext&) { return v; }
};

/// Fixed-size float tuples: Vec2, Vec3, Vec4 and Rect as JSON arrays of numbers.
bool loadFloats(const Json& j, float* out, size_t n, LoadContext& c);
Json saveFloats(const float* in, size_t n);

template <class V>
requires(std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4> ||
         std::is_same_v<V, Rect>) struct Codec<V> {
    static constexpr size_t kCount = sizeof(V) / sizeof(float);
    static bool load(const Json& j, V& v, LoadContext& c) {
        return loadFloats(j, reinterpret_cast<float*>(&v), kCount, c);
    }
    static Json save(const V& v, SaveContext&) {
        return saveFloats(reinterpret_cast<const float*>(&v), kCount);
    }
};

template <class F>
struct Codec<std::vector<F>> {
    static bool load(const Json& j, std::vector<F>& v, LoadContext& c) {
        if (!j.isArray()) return c.wrongType("an array", j);
        std::vector<F> out(j.items().size());
        std::string base = c.where;
        for (size_t i = 0; i < out.size(); ++i) {
            c.where = base + "[" + std::to_string(i) + "]";
            if (!Codec<F>::load(j.items()[i], out[i], c)) return false;
        }
        c.where = base;
        v = std::move(out);
        return true;
    }
    static Json save(const std::vector<F>& v, SaveContext& s) {
        Json a = Json::array();
        for (auto& e : v) a.push(Codec<F>::save(e, s));
        return a;
    }
};

template <class F, size_t N>
struct Codec<std::array<F, N>> {
    static bool load(const Json& j, std::array<F, N>& v, LoadContext& c) {
        if (!j.isArray() || j.items().size() != N)
            return c.fail("expected an array of " + std::to_string(N) + " values, found " + j.typeName());
        for (size_t i = 0; i < N; ++i)
            if (!Codec<F>::load(j.items()[i], v[i], c)) return false;
        return true;
    }
    static Json save(const std::array<F, N>& v, SaveContext& s) {
        Json a = Json::array();
        for (auto& e : v) a.push(Codec<F>::save(e, s));
        return a;
    }
};

/// Nested plain records (a class with describe() that is not a component).
template <class R>
requires(Described<R> && !std::is_base_of_v<Component, R>) struct Codec<R> {
    static bool load(const Json& j, R& v, LoadContext& c) {
        if (!j.isObject()) return c.wrongType("an object", j);
        return recordInfo<R>().loadFields(&v, j, c);
    }
    static Json save(const R& v, SaveContext& s) { return recordInfo<R>().saveFields(&v, s); }
};

/// References to objects of the same file, by path ("rider/waist"); null for none.
Node* resolveRefPath(const Json& j, LoadContext& c, bool& ok);
Json savePath(const Node* n, SaveContext& s);

template <>
struct Codec<Ref<Node>> {
    static bool load(const Json& j, Ref<Node>& v, LoadContext& c) {
        bool ok = true;
        v.reset(resolveRefPath(j, c, ok));
        return ok;
    }
    static Json save(const Ref<Node>& v, SaveContext& s) { return savePath(v.get(), s); }
};

/// References to a component: the path of its object; the first component of the field's type there.
template <class T>
requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
    static bool load(const Json& j, Ref<T>& v, LoadContext& c) {
        bool ok = true;
        Node* n = resolveRefPath(j, c, ok);
        v.reset(n ? n->getComponent<T>() : nullptr);
        if (n && !v) c.complain("object \"" + j.asString() + "\" has no component of the referenced type");
        return ok;
    }
    static Json save(const Ref<T>& v, SaveContext& s) { return savePath(v ? &v->node() : nullptr, s); }
};

/// Assets by resource path; null for none. A missing asset is an error line, the field stays empty.
template <class T>
requires std::is_base_of_v<Asset, T>
struct Codec<std::shared_ptr<T>> {
    static bool load(const Json& j, std::shared_ptr<T>& v, LoadContext& c) {
        if (j.isNull()) {
            v.reset();
            return true;
        }
        if (!j.isString()) return c.wrongType("an asset path (string)", j);
        if (!c.assets) return c.fail("no asset loader for \"" + j.asString() + "\"");
        v = c.assets->load<T>(j.asString());
        if (!v) c.warn("asset \"" + j.asString() + "\" is missing");
        return true;
    }
    static Json save(const std::shared_ptr<T>& v, SaveContext&) {
        return v ? Json(v->resourcePath()) : Json{};
    }
};

/// A button binding: a method, by name, of a component, by its object's path and type name.
///   {"target": "Game/Canvas/HUD", "component": "GameUIControl", "method": "rallyButtonFunction"}
/// The target "^" is the nearest object with that component from the button's own object upward, looked up
/// at each call: a template's button can reach a component of the object it is built under.
struct Binding {
    Ref<Component> target;
    std::string component;  ///< registered type name of the target component
    std::string method;
    bool above = false;  ///< the target is "^": found from the caller's object upward
    /// Calls the method; logs an error line when the target is gone or has no such method.
    void invoke() const;
    /// The same for the binding of a component on from (the object "^" starts at).
    void invoke(const Node& from) const;
    /// The component the binding calls for a button on from (none: gone, or no such component above).
    Component* resolve(const Node& from) const;
};

template <>
struct Codec<Binding> {
    static bool load(const Json& j, Binding& v, LoadContext& c);
    static Json save(const Binding& v, SaveContext& s);
};

}  // namespace eng
