/*
 * Judges a map's two JSON trees and collects its ground and items on the way. Each piece and item
 * goes through the same steps: read the few values a map may choose, test their ranges, rebuild
 * the entry from them with MapPiece or ItemPalette, and compare the result with what the map
 * holds. Extra or altered content thus shows up as a difference without a rule of its own. Checker
 * stops at the first problem, and the collected shape reaches the caller only after both trees
 * pass.
 */
#include "level/MapCheck.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"
#include "level/ItemPalette.h"
#include "level/MapLimits.h"
#include "level/MapPiece.h"
#include "level/Prop.h"

namespace {

using eng::Json;

constexpr size_t kMaxNameBytes = 64;     // an item's name
constexpr size_t kMaxSerialBytes = 24;   // the part of an item's name after its kind
constexpr size_t kMaxPictureBytes = 96;  // a backdrop picture's resource path
// Added on both sides of the height limits, so an item may hang over a peak or sit below a valley
// without being refused.
constexpr float kItemReach = 10;         // world units an item may stand above or below the height range

/// Numbers alike when they differ by at most a millionth of their size (a float written out and read back
/// stays alike); objects alike with the same keys whatever their order.
bool alike(const Json& a, const Json& b) {
    // Numbers are compared before the types, so a whole number and the same value written as a
    // fraction can match.
    if (a.isNumber() && b.isNumber()) {
        double x = a.asNumber(), y = b.asNumber();
        // The size is taken as at least 1, which gives values near zero a fixed margin of
        // 0.000001. At 500 the margin is 0.0005.
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(y));
    }
    if (a.type() != b.type()) return false;
    if (a.isArray()) {
        // Lists must match in order as well, so components in a different sequence count as a
        // difference.
        if (a.items().size() != b.items().size()) return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!alike(a.items()[i], b.items()[i])) return false;
        return true;
    }
    if (a.isObject()) {
        // The loop below walks only a's keys; without comparing the counts, an extra key in b
        // would go unnoticed.
        if (a.members().size() != b.members().size()) return false;
        for (const auto& [key, value] : a.members()) {
            const Json* other = b.get(key);
            if (!other || !alike(value, *other)) return false;
        }
        return true;
    }
    return a == b;
}

/// The finite number j holds, or none.
std::optional<double> finite(const Json* j) {
    // Infinity and NaN are dropped here because the callers test ranges with < and >, and a NaN
    // would slip through such tests.
    if (!j || !j->isNumber() || !std::isfinite(j->asNumber())) return std::nullopt;
    return j->asNumber();
}

/// The first key of obj that is not among allowed, or "".
std::string unknownKey(const Json& obj, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : obj.members())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return key;
    return {};
}

/// Whether obj's "position", when present, is the origin.
bool atOrigin(const Json& obj) {
    const Json* p = obj.get("position");
    // No position counts as the origin. The children's positions are tested as they stand, so a
    // shifted root would carry them off the course after they had passed.
    if (!p) return true;
    if (!p->isArray() || p->items().size() != 3) return false;
    for (const Json& v : p->items()) {
        auto n = finite(&v);
        if (!n || std::fabs(*n) > 1e-6) return false;
    }
    return true;
}

/// The index of a name "terrain_<i>" for i = 0 .. 299 written plainly, or -1.
int pieceIndex(const std::string& name) {
    constexpr std::string_view prefix = "terrain_";
    // At most three digits may follow the prefix, which also keeps the sum below from overflowing.
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 3)
        return -1;
    std::string_view digits = std::string_view(name).substr(prefix.size());
    // Refusing a leading zero gives each piece a single spelling: "terrain_7" is 7, while
    // "terrain_07" is -1.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    int i = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        i = i * 10 + (c - '0');
    }
    return i < MapPiece::kCount ? i : -1;
}

std::string num(double v) {
    return eng::format("{0}", v);
}

// Carries the shape being filled and the first problem found. The shape is written while checking
// goes on, so after a false result it is only partly filled and must not be used.
class Checker {
public:
    explicit Checker(MapShape& shape) : shape_(shape) {}

    std::string why;

    bool terrain(const Json& t);
    bool items(const Json& t);

private:
    // Gives back false so that a check can record its reason and leave in one statement.
    bool fail(std::string w) {
        why = std::move(w);
        return false;
    }
    bool piece(const Json& p, size_t n, std::vector<bool>& seen);
    bool item(const Json& e, size_t n);
    /// The kind of an item entry, or -1 (why says so).
    int kindOf(const Json& e, const std::string& name);
    bool nameFits(const ItemPalette::Kind& k, const std::string& name);
    bool mood(const Json& c);

    MapShape& shape_;
};

// Takes the pieces in whatever order the map lists them, as piece() finds the index from the name.
// Joints can only be compared once every index is known to be filled, so that comes last.
bool Checker::terrain(const Json& t) {
    if (!t.isObject()) return fail("地形树不是一个对象");
    if (std::string k = unknownKey(t, {"generator", "name", "position", "children"}); !k.empty())
        return fail("地形树带有游戏不认识的键「" + k + "」");
    for (const char* key : {"generator", "name"})
        if (const Json* v = t.get(key); v && !v->isString())
            return fail(std::string("地形树的「") + key + "」不是文字");
    if (!atOrigin(t)) return fail("地形树不在原点");
    const Json* kids = t.get("children");
    if (!kids || !kids->isArray()) return fail("地形树没有地形块");
    const auto& pieces = kids->items();
    if (pieces.size() > static_cast<size_t>(MapPiece::kCount))
        return fail("地形块太多（" + std::to_string(pieces.size()) + " 块，最多 " +
                    std::to_string(MapPiece::kCount) + " 块）");
    // Gives every index its slot up front, since piece() writes straight to the index it read.
    shape_.pieces.assign(MapPiece::kCount, {});
    std::vector<bool> seen(MapPiece::kCount, false);
    for (size_t n = 0; n < pieces.size(); ++n)
        if (!piece(pieces[n], n, seen)) return false;
    // Repeated names were refused above, so a gap here means the map holds fewer than kCount
    // pieces.
    for (int i = 0; i < MapPiece::kCount; ++i)
        if (!seen[static_cast<size_t>(i)]) return fail("缺少地形块 " + MapPiece::name(i));
    for (int i = 0; i + 1 < MapPiece::kCount; ++i) {
        // The fifth height of a piece and the first of the next describe the same point. A step
        // from 2 to 2.0005 passes, one from 2 to 2.01 is refused.
        float a = shape_.pieces[static_cast<size_t>(i)].heights[4];
        float b = shape_.pieces[static_cast<size_t>(i + 1)].heights[0];
        if (std::fabs(a - b) > 1e-3f)
            return fail("地形块 " + MapPiece::name(i) + " 和 " + MapPiece::name(i + 1) +
                        " 在接缝处高度不同（" + num(a) + " 和 " + num(b) + "）");
    }
    return true;
}

// Reads five heights, the material and the texture scale; n serves only for messages, until the
// piece's own name is known. Everything else must equal what MapPiece::entry writes for these
// values.
bool Checker::piece(const Json& p, size_t n, std::vector<bool>& seen) {
    if (!p.isObject()) return fail("第 " + std::to_string(n + 1) + " 个地形块不是一个对象");
    const Json* nameJson = p.get("name");
    std::string name = nameJson && nameJson->isString() ? nameJson->asString() : "";
    int i = pieceIndex(name);
    if (i < 0)
        return fail("第 " + std::to_string(n + 1) + " 个地形块的名字不是 terrain_0 到 terrain_" +
                    std::to_string(MapPiece::kCount - 1));
    if (seen[static_cast<size_t>(i)]) return fail("地形块 " + name + " 出现了两次");
    seen[static_cast<size_t>(i)] = true;
    const Json* comps = p.get("components");
    const Json* terrains = nullptr;
    const Json* edge = nullptr;
    // Only finds the two components by type. Surplus or reordered ones are not noticed here but in
    // the comparison at the end.
    if (comps && comps->isArray())
        for (const Json& c : comps->items()) {
            const Json* type = c.get("type");
            if (!type || !type->isString()) continue;
            if (type->asString() == "Terrains") terrains = &c;
            if (type->asString() == "EdgeCollider2D") edge = &c;
        }
    if (!terrains || !edge) return fail("地形块 " + name + " 不是地形块（缺少它的组件）");
    MapShape::Piece& out = shape_.pieces[static_cast<size_t>(i)];
    for (size_t k = 0; k < 5; ++k) {
        const Json* pt = terrains->get("point" + std::to_string(k + 1));
        // Only the second number, the height, is the map's to choose; the first is left to the
        // final comparison.
        auto h = pt && pt->isArray() && pt->items().size() == 2 ? finite(&pt->items()[1]) : std::nullopt;
        if (!h) return fail("地形块 " + name + " 的第 " + std::to_string(k + 1) + " 个高度不是有限的数");
        if (*h < MapLimits::kMinHeight || *h > MapLimits::kMaxHeight)
            return fail("地形块 " + name + " 的高度 " + num(*h) + " 超出了 " + num(MapLimits::kMinHeight) +
                        " 到 " + num(MapLimits::kMaxHeight));
        out.heights[k] = static_cast<float>(*h);
    }
    const Json* material = edge->get("material");
    // Any other material counts as not mud. An unknown one is then refused below, because the
    // entry rebuilt without mud does not contain it.
    out.mud = material && material->isString() && material->asString() == MapPiece::kMud;
    const Json* scale = terrains->get("Scale");
    eng::Vec2 tiling;
    {
        auto sx = scale && scale->isArray() && scale->items().size() == 2 ? finite(&scale->items()[0])
                                                                          : std::nullopt;
        auto sy = scale && scale->isArray() && scale->items().size() == 2 ? finite(&scale->items()[1])
                                                                          : std::nullopt;
        // The scale is copied into the rebuilt entry and would match whatever it was, so this is
        // the only test that limits it.
        if (!sx || !sy || std::fabs(*sx) > 16 || std::fabs(*sy) > 16)
            return fail("地形块 " + name + " 的贴图缩放不对");
        tiling = {static_cast<float>(*sx), static_cast<float>(*sy)};
    }
    // The heights went through float, which shifts them by less than a ten-millionth of their
    // size, well within the margin of alike().
    if (!alike(p, MapPiece::entry(i, out.heights, out.mud, tiling)))
        return fail("地形块 " + name + " 带有游戏不认识的内容");
    return true;
}

bool Checker::items(const Json& t) {
    if (!t.isObject()) return fail("物品树不是一个对象");
    if (std::string k = unknownKey(t, {"generator", "name", "position", "components", "children"});
        !k.empty())
        return fail("物品树带有游戏不认识的键「" + k + "」");
    for (const char* key : {"generator", "name"})
        if (const Json* v = t.get(key); v && !v->isString())
            return fail(std::string("物品树的「") + key + "」不是文字");
    if (!atOrigin(t)) return fail("物品树不在原点");
    // The root may do without components; if it has one, mood() accepts nothing but a backdrop
    // mood.
    if (const Json* comps = t.get("components")) {
        if (!comps->isArray() || comps->items().size() > 1) return fail("物品树的组件不对");
        for (const Json& c : comps->items())
            if (!mood(c)) return false;
    }
    const Json* kids = t.get("children");
    if (!kids) return true;  // a map without items
    if (!kids->isArray()) return fail("物品树的物品不是一个列表");
    const auto& entries = kids->items();
    // Counted before reserving, so the memory asked for stays bounded by kMaxItems.
    if (entries.size() > MapLimits::kMaxItems)
        return fail("物品太多（" + std::to_string(entries.size()) + " 个，最多 " +
                    std::to_string(MapLimits::kMaxItems) + " 个）");
    shape_.items.reserve(entries.size());
    for (size_t n = 0; n < entries.size(); ++n)
        if (!item(entries[n], n)) return false;
    return true;
}

bool Checker::mood(const Json& c) {
    const Json* type = c.isObject() ? c.get("type") : nullptr;
    if (!type || !type->isString() || type->asString() != "BackdropMood")
        return fail("物品树带有游戏不认识的组件");
    if (std::string k = unknownKey(c, {"type", "enabled", "fore", "midd", "BG", "sky", "foreColor",
                                       "middColor", "BGColor", "skyColor"});
        !k.empty())
        return fail("背景氛围带有游戏不认识的键「" + k + "」");
    // The key may be left out, but when present it must be true.
    if (const Json* e = c.get("enabled"); e && !(e->isBool() && e->asBool())) return fail("背景氛围没有打开");
    for (const char* key : {"fore", "midd", "BG", "sky"}) {
        const Json* v = c.get(key);
        if (!v || v->isNull()) continue;
        const std::string path = v->isString() ? v->asString() : "";
        // The order matters: a value that is not text becomes "", fails the prefix test and so
        // never reaches back(), which needs at least one character.
        bool ok = path.starts_with("Background/") && path.size() <= kMaxPictureBytes &&
                  path.find("//") == std::string::npos && path.back() != '/';
        // With no dot allowed, ".." cannot appear and the path cannot climb out of "Background/".
        for (char ch : path)
            ok = ok && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '/');
        if (!ok) return fail(std::string("背景氛围的「") + key + "」不是游戏的背景图");
    }
    for (const char* key : {"foreColor", "middColor", "BGColor", "skyColor"}) {
        const Json* v = c.get(key);
        if (!v) continue;
        bool ok = v->isArray() && (v->items().size() == 3 || v->items().size() == 4);
        if (ok)
            for (const Json& x : v->items()) {
                auto n = finite(&x);
                ok = ok && n && *n >= 0 && *n <= 1;
            }
        if (!ok) return fail(std::string("背景氛围的「") + key + "」不是 0 到 1 的颜色");
    }
    return true;
}

// An entry with a template is known by its path, one written out in full by the start of its name.
// The result is an index into ItemPalette::kinds(), the form in which the shape stores it.
int Checker::kindOf(const Json& e, const std::string& name) {
    const auto& kinds = ItemPalette::kinds();
    if (const Json* t = e.get("template")) {
        std::string path = t->isString() ? t->asString() : "";
        // Kinds without a template are skipped, otherwise an empty or non-text "template" would
        // match the first of them.
        for (size_t k = 0; k < kinds.size(); ++k)
            if (!kinds[k].templatePath.empty() && kinds[k].templatePath == path) return static_cast<int>(k);
        fail("物品「" + name + "」的类型「" + path.substr(0, kMaxNameBytes) + "」游戏不认识");
        return -1;
    }
    // "water_ab" gives "water"; a name without an underscore is taken whole, as for "startWall".
    std::string prefix = name.substr(0, name.find('_'));
    for (size_t k = 0; k < kinds.size(); ++k) {
        const ItemPalette::Kind& kind = kinds[k];
        // The flags are needed because prefixes repeat: "prop500" belongs to a template kind and
        // to the marked one, and only the latter may be written out in full.
        if ((kind.water || kind.marked || kind.wall) && kind.prefix == prefix) return static_cast<int>(k);
    }
    fail("物品「" + name + "」的类型游戏不认识");
    return -1;
}

// Needed even after kindOf(), which ignores the name when there is a template. For a fence,
// "fence" and "fence_ab" fit, while "fence_" and "fence_a_b" do not. A wall takes no serial.
bool Checker::nameFits(const ItemPalette::Kind& k, const std::string& name) {
    if (name == k.prefix) return true;  // an item with no serial ("EndFlag")
    if (k.wall || !name.starts_with(k.prefix + "_")) return false;
    std::string_view serial = std::string_view(name).substr(k.prefix.size() + 1);
    if (serial.empty() || serial.size() > kMaxSerialBytes) return false;
    for (char c : serial)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

bool Checker::item(const Json& e, size_t n) {
    if (!e.isObject()) return fail("第 " + std::to_string(n + 1) + " 个物品不是一个对象");
    const Json* nameJson = e.get("name");
    if (!nameJson || !nameJson->isString() || nameJson->asString().empty() ||
        nameJson->asString().size() > kMaxNameBytes)
        return fail("第 " + std::to_string(n + 1) + " 个物品没有合适的名字");
    const std::string& name = nameJson->asString();
    const Json* pos = e.get("position");
    std::optional<double> x, y, z;
    if (pos && pos->isArray() && pos->items().size() == 3) {
        x = finite(&pos->items()[0]);
        y = finite(&pos->items()[1]);
        z = finite(&pos->items()[2]);
    }
    if (!x || !y || !z) return fail("物品「" + name + "」的位置不是三个有限的数");
    if (*z != 0) return fail("物品「" + name + "」不在赛道的平面上（z = " + num(*z) + "）");
    // One unit of slack is left beyond either end of the course.
    if (*x < MapLimits::kCourseLeft - 1 || *x > MapLimits::kCourseRight + 1)
        return fail("物品「" + name + "」不在赛道上（x = " + num(*x) + "）");
    if (*y < MapLimits::kMinHeight - kItemReach || *y > MapLimits::kMaxHeight + kItemReach)
        return fail("物品「" + name + "」离地面太远（y = " + num(*y) + "）");
    int k = kindOf(e, name);
    if (k < 0) return false;
    const ItemPalette::Kind& kind = ItemPalette::kinds()[static_cast<size_t>(k)];
    if (!nameFits(kind, name)) return fail("物品的名字「" + name + "」不合它的类型");
    // A serial may contain digits, but a prop scores by its name, so the full name must be worth
    // exactly what the bare prefix is.
    if (kind.prefix.starts_with("prop") && Prop::valueOf(name) != Prop::valueOf(kind.prefix))
        return fail("道具「" + name + "」的名字会让它多算分");
    Json canonical;
    // A pond's size varies from map to map, so it is read from the collider, second in the list
    // pond() builds, and limited before rebuilding. The sprite's size then has to agree with it
    // through the comparison.
    if (kind.water) {
        const Json* comps = e.get("components");
        std::optional<double> width, depth;
        if (comps && comps->isArray() && comps->items().size() == 3) {
            const Json* box = comps->items()[1].get("size");
            if (box && box->isArray() && box->items().size() == 2) {
                width = finite(&box->items()[0]);
                depth = finite(&box->items()[1]);
            }
        }
        if (!width || !depth || *width < ItemPalette::kMinPondWidth || *width > ItemPalette::kMaxPondWidth ||
            *depth < ItemPalette::kMinPondDepth || *depth > ItemPalette::kMaxPondDepth)
            return fail("水坑「" + name + "」的大小超出了范围");
        canonical = ItemPalette::pond(name, *x, *y, *width, *depth);
    } else {
        canonical = ItemPalette::entry(kind, name, static_cast<float>(*x), static_cast<float>(*y));
    }
    // The builders round the position, but a map may hold a finer one: 12.34567 against 12.346
    // would fail alike(). The position has passed its own tests above, so it is taken over as it
    // is.
    canonical["position"] = *pos;
    if (!alike(e, canonical)) return fail("物品「" + name + "」带有游戏不认识的内容");
    shape_.items.push_back({k, {static_cast<float>(*x), static_cast<float>(*y)}});
    // Once finishX holds a number only a smaller x replaces it, so flags at 900 and then 700 leave
    // 700. Written with a negation, the test also holds while finishX is NaN, where a plain <
    // would not.
    if (kind.prefix == "EndFlag" && !(*x >= shape_.finishX)) shape_.finishX = static_cast<float>(*x);
    return true;
}

}  // namespace

// Works on a shape of its own, so the caller's stays untouched when the map is refused. Items are
// looked at only after the terrain passes, so a map with problems in both reports the terrain's.
std::string MapCheck::problem(const Json& terrain, const Json& items, MapShape* shape) {
    MapShape scratch;
    Checker c(scratch);
    if (!c.terrain(terrain) || !c.items(items)) return c.why;
    if (shape) *shape = std::move(scratch);
    return {};
}

std::string MapCheck::refusal(const std::string& map, const std::string& problem) {
    return "地图「" + map + "」被拒绝：" + problem;
}
