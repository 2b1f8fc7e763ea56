/*
 * Turns the JSON axis bindings into checked InputAxis values and advances the smoothed value of
 * key axes. listFromJson passes each entry to fromJson, which reads the fields over their
 * defaults, resolves the type and lets valueProblem judge the numbers, so a binding is returned
 * only once it has passed every check. stepKeyAxis is separate from loading: it keeps nothing
 * between calls except what the caller holds in AxisState.
 */
#include "engine/input/InputAxis.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"

namespace eng {

namespace {

// A missing or null key counts as success and leaves out untouched, so the caller's default
// stands. Only a value of the wrong type fails.
bool readString(const Json& j, const char* key, std::string& out, std::string* error) {
    const Json* v = j.get(key);
    if (!v || v->isNull()) return true;
    if (!v->isString()) {
        if (error) *error = std::string("\"") + key + "\" must be a string, found " + v->typeName();
        return false;
    }
    out = v->asString();
    return true;
}

bool readNumber(const Json& j, const char* key, float& out, std::string* error) {
    const Json* v = j.get(key);
    if (!v || v->isNull()) return true;
    if (!v->isNumber()) {
        if (error) *error = std::string("\"") + key + "\" must be a number, found " + v->typeName();
        return false;
    }
    double d = v->asNumber();
    // The bound is tested on the double, before narrowing, so the cast to float below cannot
    // overflow or carry NaN or infinity into the checks in valueProblem.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) {
        if (error) *error = std::string("\"") + key + "\": " + v->dump() + " is out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

/// What a binding's values must be for it to move at all; "" when they are.
std::string valueProblem(const InputAxis& a, float axisIndex, float pad) {
    static const char* const kPadAxes[] = {"leftx",  "lefty",       "rightx",
                                           "righty", "lefttrigger", "righttrigger"};
    // These tests see the narrowed floats: a dead zone of 0.99999999999 has already become 1 and
    // is refused. They apply to every axis type, even where the type makes no use of the field.
    if (!(a.sensitivity > 0)) return "\"sensitivity\" must be above 0";
    if (a.gravity < 0) return "\"gravity\" must be 0 or more";
    if (a.deadZone < 0 || a.deadZone >= 1) return "\"deadZone\" must be from 0 to below 1";
    if (axisIndex != 0 && axisIndex != 1) return "\"axis\" must be 0 or 1";
    // Comparing with floor refuses fractions such as 1.5, which the later cast to int would
    // silently turn into pad 1.
    if (pad != std::floor(pad) || pad < -1 || pad > 15)
        return "\"gamepad\" must be a pad index from -1 to 15";
    // Only gamepad bindings need a known stick or trigger name; for the other types gamepadAxis
    // may stay empty.
    if (a.type == AxisType::Gamepad &&
        std::find(std::begin(kPadAxes), std::end(kPadAxes), a.gamepadAxis) == std::end(kPadAxes))
        return "unknown \"gamepadAxis\" \"" + a.gamepadAxis +
               "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
    return "";
}

bool readBool(const Json& j, const char* key, bool& out, std::string* error) {
    const Json* v = j.get(key);
    if (!v || v->isNull()) return true;
    if (!v->isBool()) {
        if (error) *error = std::string("\"") + key + "\" must be true or false, found " + v->typeName();
        return false;
    }
    out = v->asBool();
    return true;
}

// Returns target itself once it is within step, so the value lands exactly and never swings past:
// from 0.9 toward 1 with step 0.3 gives 1, not 1.2.
float moveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

}  // namespace

std::optional<InputAxis> InputAxis::fromJson(const Json& j, std::string* error) {
    if (!j.isObject()) {
        if (error) *error = std::string("an axis must be an object, found ") + j.typeName();
        return std::nullopt;
    }
    InputAxis a;
    std::string type = "key";
    // Both are read as floats so that valueProblem can still see a fractional part; a itself keeps
    // its integer defaults until they pass.
    float axisIndex = 0, pad = -1;
    // The chain stops at the first field that fails, so error holds that field's reason and is not
    // overwritten by a later one.
    if (!readString(j, "name", a.name, error) || !readString(j, "type", type, error) ||
        !readString(j, "positive", a.positive, error) || !readString(j, "negative", a.negative, error) ||
        !readString(j, "altPositive", a.altPositive, error) ||
        !readString(j, "altNegative", a.altNegative, error) ||
        !readNumber(j, "sensitivity", a.sensitivity, error) || !readNumber(j, "gravity", a.gravity, error) ||
        !readNumber(j, "deadZone", a.deadZone, error) || !readBool(j, "snap", a.snap, error) ||
        !readBool(j, "invert", a.invert, error) || !readNumber(j, "axis", axisIndex, error) ||
        !readString(j, "gamepadAxis", a.gamepadAxis, error) || !readNumber(j, "gamepad", pad, error))
        return std::nullopt;
    if (a.name.empty()) {
        if (error) *error = "an axis needs a \"name\"";
        return std::nullopt;
    }
    if (type == "key") {
        a.type = AxisType::Key;
    } else if (type == "mouse") {
        a.type = AxisType::Mouse;
    } else if (type == "wheel") {
        a.type = AxisType::Wheel;
    } else if (type == "gamepad") {
        a.type = AxisType::Gamepad;
    } else {
        if (error)
            *error = "axis \"" + a.name + "\": unknown type \"" + type + "\" (key, mouse, wheel, gamepad)";
        return std::nullopt;
    }
    if (std::string why = valueProblem(a, axisIndex, pad); !why.empty()) {
        if (error) *error = "axis \"" + a.name + "\": " + why;
        return std::nullopt;
    }
    // Exact conversions, because valueProblem has admitted only whole numbers here.
    a.axis = static_cast<int>(axisIndex);
    a.gamepad = static_cast<int>(pad);
    return a;
}

std::vector<InputAxis> InputAxis::listFromJson(const Json& j, const std::string& file) {
    std::vector<InputAxis> out;
    const Json* list = j.get("axes");
    if (!list || !list->isArray()) {
        log::error(file + ": expected {\"axes\": [...]}");
        return out;
    }
    // A bad entry costs only itself. The accepted ones keep their file order, and bindings that
    // share a name are all kept.
    for (size_t i = 0; i < list->items().size(); ++i) {
        std::string why;
        if (auto a = fromJson(list->items()[i], &why))
            out.push_back(std::move(*a));
        else
            log::error(file + ": axes[" + std::to_string(i) + "]: " + why);
    }
    return out;
}

// Neither invert nor the dead zone is applied here. With gravity 0 a released axis holds its
// value.
void stepKeyAxis(const InputAxis& a, AxisState& s, float target, float dt) {
    s.raw = target;
    if (target != 0) {
        // With sensitivity 3, dt 0.1 and value 0.5, a target of -1 gives 0.2 without snap; with
        // snap the value drops to 0 first and ends at -0.3.
        if (a.snap && s.value != 0 && (s.value > 0) != (target > 0)) s.value = 0;
        s.value = moveTowards(s.value, target, a.sensitivity * dt);
    } else {
        s.value = moveTowards(s.value, 0, a.gravity * dt);
    }
}

}  // namespace eng
