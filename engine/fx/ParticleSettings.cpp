/*
 * Converts the particle setting types to and from template JSON. The ranged types pick their form
 * by the JSON's shape, a single value or a pair, and the enums are stored as words. Each loader
 * assigns its target only after everything was read, so a failed load leaves the previous value in
 * place.
 */
#include "engine/fx/ParticleSettings.h"

namespace eng {

bool Codec<MinMax>::load(const Json& j, MinMax& v, LoadContext& c) {
    if (j.isNumber()) {
        float f = 0;
        if (!Codec<float>::load(j, f, c)) return false;
        v = MinMax::constant(f);
        return true;
    }
    // Exactly two numbers make a range: [1, 3] gives min 1, max 3, random. The bounds are kept in
    // the order written, not sorted.
    if (j.isArray() && j.size() == 2 && j.items()[0].isNumber() && j.items()[1].isNumber()) {
        float a = 0, b = 0;
        if (!Codec<float>::load(j.items()[0], a, c) || !Codec<float>::load(j.items()[1], b, c)) return false;
        v = MinMax::between(a, b);
        return true;
    }
    return c.wrongType("a number or [min, max]", j);
}

Json Codec<MinMax>::save(const MinMax& v, SaveContext&) {
    // Goes by the flag, not by equal bounds, so [2, 2] is saved as a pair again and stays random.
    if (!v.random) return Json(v.min);
    return Json::array({Json(v.min), Json(v.max)});
}

bool Codec<MinMaxColor>::load(const Json& j, MinMaxColor& v, LoadContext& c) {
    // A plain colour may be an array too, so the first element decides: [[1, 0, 0, 1], [1, 1, 0,
    // 1]] is a pair, while [1, 0, 0, 1] falls through to the single colour below.
    if (j.isArray() && j.size() == 2 && j.items()[0].isArray()) {
        Color a, b;
        if (!Codec<Color>::load(j.items()[0], a, c) || !Codec<Color>::load(j.items()[1], b, c)) return false;
        v = {a, b, true};
        return true;
    }
    Color a;
    if (!Codec<Color>::load(j, a, c)) return false;
    v = MinMaxColor::constant(a);
    return true;
}

Json Codec<MinMaxColor>::save(const MinMaxColor& v, SaveContext& s) {
    if (!v.random) return Codec<Color>::save(v.min, s);
    return Json::array({Codec<Color>::save(v.min, s), Codec<Color>::save(v.max, s)});
}

bool Codec<ParticleShape>::load(const Json& j, ParticleShape& v, LoadContext& c) {
    // The position in this list is the enum's value, so it must follow the order of ParticleShape
    // and match the list in save(): "box" is index 2, ParticleShape::Box.
    static const char* names[] = {"point", "circle", "box", "cone"};
    if (j.isString()) {
        for (int i = 0; i < 4; ++i)
            if (j.asString() == names[i]) {
                v = static_cast<ParticleShape>(i);
                return true;
            }
        return c.fail("unknown particle shape \"" + j.asString() + "\" (point, circle, box, cone)");
    }
    return c.wrongType("a shape name (point, circle, box, cone)", j);
}

Json Codec<ParticleShape>::save(const ParticleShape& v, SaveContext&) {
    static const char* names[] = {"point", "circle", "box", "cone"};
    return Json(names[static_cast<int>(v)]);
}

bool Codec<SheetMode>::load(const Json& j, SheetMode& v, LoadContext& c) {
    if (j.isString() && (j.asString() == "grid" || j.asString() == "sprites")) {
        // The test above admits just these two words, so whatever isn't "grid" here is "sprites".
        v = j.asString() == "grid" ? SheetMode::Grid : SheetMode::Sprites;
        return true;
    }
    return c.wrongType("\"grid\" or \"sprites\"", j);
}

Json Codec<SheetMode>::save(const SheetMode& v, SaveContext&) {
    return Json(v == SheetMode::Grid ? "grid" : "sprites");
}

bool Codec<ParticleSpace>::load(const Json& j, ParticleSpace& v, LoadContext& c) {
    if (j.isString() && (j.asString() == "world" || j.asString() == "local")) {
        v = j.asString() == "world" ? ParticleSpace::World : ParticleSpace::Local;
        return true;
    }
    return c.wrongType("\"world\" or \"local\"", j);
}

Json Codec<ParticleSpace>::save(const ParticleSpace& v, SaveContext&) {
    return Json(v == ParticleSpace::World ? "world" : "local");
}

}  // namespace eng
