/*
 * Keeps the table of component classes and uses it to create, load, save and call components by
 * name. Registration fills byName_, which owns the entries, and byType_, which points into it. A
 * LoadContext travels with each load, carrying the path of the current field and the first error.
 * Malformed data returns false up the call chain, while an unknown field or a missing object is
 * only logged. Bindings use the same table to check a method name at load and to call it later.
 */
#include "engine/core/Registry.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

ComponentRegistry& ComponentRegistry::instance() {
    // Built on the first call, so static registrations in other source files can run in whatever
    // order.
    static ComponentRegistry r;
    return r;
}

bool ComponentRegistry::insert(TypeInfo info) {
    // Copied out first, because info is moved from below and the error message still needs both.
    std::string name = info.name;
    std::string source = info.source;
    auto [it, fresh] = byName_.emplace(name, std::move(info));
    if (!fresh) {
        log::error(source + ": component class name \"" + name + "\" is already taken (registered by " +
                   it->second.source + "); this registration is ignored");
        return false;
    }
    // Pointers to map values stay valid as the map grows. A class registered under two names is
    // found by type under the later one.
    byType_[it->second.type] = &it->second;
    return true;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
    const TypeInfo* t = find(name);
    return t && t->create ? t->create() : nullptr;
}

// --- field tables ---------------------------------------------------------------------------------

bool LoadContext::fail(const std::string& problem) {
    // Only the first problem is kept; later calls leave it alone. The false result lets a loader
    // end with return c.fail(...).
    if (error.empty()) error = (where.empty() ? "" : "field \"" + where + "\": ") + problem;
    return false;
}

bool LoadContext::wrongType(const char* expected, const Json& got) {
    return fail(std::string("expected ") + expected + ", found " + got.typeName());
}

void LoadContext::warn(const std::string& problem) const {
    log::warning(file + ": " + (where.empty() ? "" : "field \"" + where + "\": ") + problem);
}

void LoadContext::complain(const std::string& problem) const {
    log::error(file + ": " + (where.empty() ? "" : "field \"" + where + "\": ") + problem);
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::loadFields(void* target, const Json& obj, LoadContext& ctx) const {
    // Nested loads extend the path: base "body" and key "mass" give "body.mass" in messages. It is
    // put back only on success, so after a failure ctx.where still names the bad field.
    std::string base = ctx.where;
    for (auto& [key, value] : obj.members()) {
        if (key == "type") continue;
        if (key == "enabled" && create) continue;  // a component's own switch, read by the template loader
        const FieldInfo* f = field(key);
        if (!f) {
            ctx.where = base;
            ctx.warn("unknown field \"" + key + "\"" + (name.empty() ? "" : " of " + name) + " ignored");
            continue;
        }
        ctx.where = base.empty() ? key : base + "." + key;
        // Fields read before the failing one have already been written to target.
        if (!f->load(target, value, ctx)) return false;
    }
    ctx.where = base;
    return true;
}

Json TypeInfo::saveFields(const void* target, SaveContext& ctx) const {
    Json o = Json::object();
    for (auto& f : fields) o[f.name] = f.save(target, ctx);
    return o;
}

static std::string numberText(double d) {
    // The shortest text that reads back as the same double takes at most 24 characters, so it
    // fits. to_chars adds no terminator, hence the explicit end below.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

bool loadWholeNumber(const Json& j, int64_t& out, LoadContext& c) {
    // Integers skip the double below, which can't hold every whole number above 2^53.
    if (j.isInt()) {
        out = j.asInt();
        return true;
    }
    double d = j.asNumber();
    if (!std::isfinite(d) || d != std::trunc(d))
        return c.fail("expected a whole number, found " + numberText(d));
    // 2^63 is the first double beyond int64.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return c.fail("the value " + numberText(d) + " is out of range");
    out = static_cast<int64_t>(d);
    return true;
}

bool loadRealNumber(const Json& j, double& out, bool asFloat, LoadContext& c) {
    double d = j.asNumber();
    // 1e39 fits a double but not a float, so it is refused only with asFloat.
    if (!std::isfinite(d) || (asFloat && std::fabs(d) > std::numeric_limits<float>::max()))
        return c.fail("the value " + numberText(d) + " is out of range");
    out = d;
    return true;
}

bool loadFloats(const Json& j, float* out, size_t n, LoadContext& c) {
    if (!j.isArray() || j.items().size() != n)
        return c.fail(
            "expected an array of " + std::to_string(n) + " numbers, found " +
            (j.isArray() ? std::to_string(j.items().size()) + " values" : std::string(j.typeName())));
    for (size_t i = 0; i < n; ++i) {
        if (!j.items()[i].isNumber()) return c.wrongType("a number", j.items()[i]);
        double d = 0;
        if (!loadRealNumber(j.items()[i], d, true, c)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

Json floatJson(float v) {
    if (!std::isfinite(v)) return Json(static_cast<double>(v));
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149011612. Taking its shortest text, "0.1", and
    // reading that as a double keeps the saved number short.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return Json(d);
}

Json saveFloats(const float* in, size_t n) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push(floatJson(in[i]));
    return a;
}

Node* resolveRefPath(const Json& j, LoadContext& c, bool& ok) {
    // ok tells a malformed value from an empty reference: null and an unknown path both return
    // nullptr with ok true, and only a non-string clears it.
    ok = true;
    if (j.isNull()) return nullptr;
    if (!j.isString()) {
        ok = c.wrongType("an object path (string)", j);
        return nullptr;
    }
    Node* n = c.resolve ? c.resolve(j.asString()) : nullptr;
    if (!n) c.complain("no object at path \"" + j.asString() + "\"; the reference stays empty");
    return n;
}

Json savePath(const Node* n, SaveContext& s) {
    if (!n) return Json{};
    if (!s.pathOf) return Json(n->name());
    std::string path = s.pathOf(n);
    return path.empty() ? Json{} : Json(path);
}

Component* Binding::resolve(const Node& from) const {
    if (!above) return target.get();
    const TypeInfo* t = ComponentRegistry::instance().find(component);
    // Starts at from itself and stops at the nearest match. Types are compared exactly, so a
    // component of a derived class doesn't count.
    for (const Node* n = &from; n && t; n = n->parent())
        for (auto& c : n->components())
            if (ComponentRegistry::instance().of(*c) == t) return c.get();
    return nullptr;
}

void Binding::invoke(const Node& from) const {
    if (!above) {
        invoke();
        return;
    }
    Component* c = resolve(from);
    if (!c) {
        log::error("Button binding \"" + component + "." + method + "\" on " + from.path() + ": no " +
                   component + " on it or above it");
        return;
    }
    const TypeInfo* t = ComponentRegistry::instance().of(*c);
    // t can't be null here, since resolve returns only a component whose type it found in the
    // registry.
    if (const MethodInfo* m = t->method(method)) m->call(t->self(c));
}

void Binding::invoke() const {
    Component* c = target.get();
    if (!c) {
        log::error("Button binding \"" + component + "." + method + "\": the target is gone");
        return;
    }
    const TypeInfo* t = ComponentRegistry::instance().of(*c);
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        log::error("Button binding: " + (t ? t->name : std::string("component")) + " has no method \"" +
                   method + "\"");
        return;
    }
    // self turns the Component pointer into the address of the concrete class, which can differ
    // when that class has several bases.
    m->call(t->self(c));
}

bool Codec<Binding>::load(const Json& j, Binding& v, LoadContext& c) {
    if (!j.isObject()) return c.wrongType("a binding object {target, component, method}", j);
    const Json* target = j.get("target");
    const Json* comp = j.get("component");
    const Json* method = j.get("method");
    if (!target || !target->isString() || !comp || !comp->isString() || !method || !method->isString())
        return c.fail("a binding needs the strings \"target\", \"component\" and \"method\"");
    v.component = comp->asString();
    v.method = method->asString();
    // Class and method names are checked now, so a misspelt one fails the load instead of the
    // later call.
    const TypeInfo* t = ComponentRegistry::instance().find(v.component);
    if (!t) return c.fail("unknown component type \"" + v.component + "\" in a binding");
    if (!t->method(v.method)) return c.fail(v.component + " has no bindable method \"" + v.method + "\"");
    v.above = target->asString() == "^";
    // Clears what an earlier load left, so a failed lookup can't keep the old component.
    v.target.reset(nullptr);
    if (v.above) return true;  // found when called
    bool ok = true;
    Node* n = resolveRefPath(*target, c, ok);
    v.target.reset(nullptr);
    if (n)
        for (auto& comp2 : n->components())
            if (ComponentRegistry::instance().of(*comp2) == t) v.target.reset(comp2.get());
    // This is only logged: ok stays true and the binding remains without a target.
    if (n && !v.target) c.complain("object \"" + target->asString() + "\" has no " + v.component);
    return ok;
}

Json Codec<Binding>::save(const Binding& v, SaveContext& s) {
    Json o = Json::object();
    // An upward binding writes its marker back, since it is resolved on each call and holds no
    // target to name.
    o["target"] = v.above ? Json("^") : savePath(v.target ? &v.target->node() : nullptr, s);
    o["component"] = v.component;
    o["method"] = v.method;
    return o;
}

}  // namespace eng
