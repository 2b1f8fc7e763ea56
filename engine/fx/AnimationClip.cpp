/*
 * Turns clip JSON into an AnimationClip. Loading parses the source bytes and passes the result to
 * fromJson, which checks each part it reads, splits property names into a property and a component
 * index, and leaves the keys to the AnimationCurve codec. The first problem abandons the whole
 * clip and travels back as a one-line reason, which load logs with the file name.
 */
#include "engine/fx/AnimationClip.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Accepts exactly one character after the first dot: "position.y" has its dot at 8 and size 10,
// while "position.xy" fails. On false, c may already hold a changed property, so the caller must
// discard it.
bool parseProperty(const std::string& p, ClipCurve& c) {
    auto dot = p.find('.');
    if (dot == std::string::npos || dot + 2 != p.size()) return false;
    std::string kind = p.substr(0, dot);
    char axis = p[dot + 1];
    if (kind == "position" || kind == "rotation" || kind == "scale") {
        c.property = kind == "position"   ? AnimatedProperty::Position
                     : kind == "rotation" ? AnimatedProperty::Rotation
                                          : AnimatedProperty::Scale;
        if (axis < 'x' || axis > 'z') return false;
        c.component = axis - 'x';
        return true;
    }
    if (kind == "color") {
        // The position in this string is the component index, so "color.a" gives 3.
        static const std::string rgba = "rgba";
        auto i = rgba.find(axis);
        if (i == std::string::npos) return false;
        c.property = AnimatedProperty::Tint;
        c.component = static_cast<int>(i);
        return true;
    }
    return false;
}

}  // namespace

// Absent keys keep the defaults of the class: length 1, no loop, no curves or events. A key that
// is present with the wrong type fails the clip.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AnimationClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!j.isObject()) return fail(std::string("a clip must be an object, found ") + j.typeName());
    auto clip = std::make_shared<AnimationClip>();
    if (const Json* v = j.get("length")) {
        if (!v->isNumber()) return fail("\"length\" must be a number");
        clip->length = static_cast<float>(v->asNumber());
    }
    if (const Json* v = j.get("loop")) {
        if (!v->isBool()) return fail("\"loop\" must be true or false");
        clip->loop = v->asBool();
    }
    if (const Json* list = j.get("curves")) {
        if (!list->isArray()) return fail("\"curves\" must be an array");
        for (const Json& cj : list->items()) {
            ClipCurve c;
            const Json* path = cj.get("path");
            const Json* prop = cj.get("property");
            // A missing or non-string path stays "", which means the animated object itself.
            if (path && path->isString()) c.path = path->asString();
            if (!prop || !prop->isString() || !parseProperty(prop->asString(), c))
                return fail(
                    "a curve needs a \"property\" such as \"position.y\", \"rotation.z\", \"scale.x\", "
                    "\"color.a\"");
            LoadContext ctx;
            ctx.file = "clip";
            // The codec gets the whole curve object and reads only its "keys". A fresh context for
            // each curve means ctx.error belongs to this one.
            if (!Codec<AnimationCurve>::load(cj, c.curve, ctx))
                return fail("curve " + prop->asString() + ": " + ctx.error);
            clip->curves.push_back(std::move(c));
        }
    }
    if (const Json* list = j.get("events")) {
        if (!list->isArray()) return fail("\"events\" must be an array");
        for (const Json& ej : list->items()) {
            const Json* t = ej.get("time");
            const Json* f = ej.get("function");
            if (!t || !t->isNumber() || !f || !f->isString())
                return fail("an event needs a \"time\" (s) and a \"function\" (method name)");
            clip->events.push_back({static_cast<float>(t->asNumber()), f->asString()});
        }
        // Keeps the time order that the events field promises; being stable, it leaves events with
        // equal times in file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::load(AssetSource& src) {
    std::string why;
    auto j = Json::parse(src.bytes, &why);
    if (!j) {
        log::error(src.file.string() + ": malformed JSON: " + why);
        return nullptr;
    }
    // fromJson logs nothing itself, so a bad clip gives one error line, here.
    auto clip = fromJson(*j, &why);
    if (!clip) log::error(src.file.string() + ": " + why);
    return clip;
}

}  // namespace eng
