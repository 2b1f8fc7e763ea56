/*
 * Holds the table of things that can be placed and turns a row of it into the JSON entry a map
 * stores. Most kinds become a short reference to a template, while water is written out in full
 * with its sprite, trigger and behaviour. The caller joins a kind's prefix with serial's letters
 * for the name and adds its lift to the ground height for y.
 */
#include "editor/ItemPalette.h"

#include <cmath>

namespace {

constexpr float kPondWidth = 8;     // world units
constexpr float kPondDepth = 1.2f;  // world units below the surface

// Rounds in double to a multiple of unit, so entries stay short: 1.23456 with unit 1e-3 gives
// 1.235.
eng::Json rounded(float v, double unit) {
    return eng::Json(std::round(static_cast<double>(v) / unit) * unit);
}

}  // namespace

const std::vector<ItemPalette::Kind>& ItemPalette::kinds() {
    // Built on the first call and kept until the program ends, so a reference to a kind stays
    // valid. The two trailing flags are water, then mud.
    static const std::vector<Kind> k{
        {"prop 500", "Prefabs/itemPrefab/prop500", "prop500", 1.3f},
        {"prop 100", "Prefabs/itemPrefab/prop100", "prop100", 1.3f},
        {"prop 50", "Prefabs/itemPrefab/prop50", "prop50", 1.3f},
        {"hay bale", "Prefabs/itemPrefab/hayBale", "hayBale", -0.04f},
        {"fence", "Prefabs/itemPrefab/fence", "fence", -0.04f},
        {"barrel", "Prefabs/itemPrefab/barrel", "barrel", -0.04f},
        {"broken wall", "Prefabs/itemPrefab/brokenWall", "brokenWall", -0.04f},
        {"water", "", "water", 0, true},
        {"mud ground", "", "", 0, false, true},
        {"indicator", "Prefabs/itemPrefab/indicator", "indicator", 1.5f},
        {"tree 1", "Prefabs/treePrefab/01/tree_01", "tree", -0.08f},
        {"tree 2", "Prefabs/treePrefab/01/tree_02", "tree", -0.08f},
        {"tree 3", "Prefabs/treePrefab/01/tree_03", "tree", -0.08f},
        {"tree 4", "Prefabs/treePrefab/01/tree_04", "tree", -0.08f},
        {"finish flag", "Prefabs/itemPrefab/endFlag", "EndFlag", 0},
    };
    return k;
}

eng::Json ItemPalette::entry(const Kind& k, const std::string& name, float x, float y) {
    eng::Json position = eng::Json::array({rounded(x, 1e-3), rounded(y, 1e-4), eng::Json(0)});
    if (!k.water)
        return eng::Json::object({{"template", k.templatePath}, {"name", name}, {"position", position}});
    using eng::Json;
    // The trigger is 1.2 deep and centred at -0.6, so it reaches from the entry's origin down to
    // 1.2 below it. With a lift of 0 the origin lies at ground height.
    return Json::object(
        {{"name", name},
         {"layer", "water"},
         {"position", position},
         {"components",
          Json::array({Json::object({{"type", "SpriteRenderer"},
                                     {"sprite", "Prefabs/texture/items/water"},
                                     {"sortingLayer", -1},
                                     {"orderInLayer", 1},
                                     {"drawMode", 1},
                                     {"size", Json::array({Json(kPondWidth), Json(kPondDepth + 0.2f)})}}),
                       Json::object({{"type", "BoxCollider2D"},
                                     {"isTrigger", true},
                                     {"size", Json::array({Json(kPondWidth), Json(kPondDepth)})},
                                     {"offset", Json::array({Json(0), Json(-kPondDepth / 2)})}}),
                       Json::object({{"type", "Water"}, {"effect", "Prefabs/itemPrefab/waterSplash"}})})}});
}

std::string ItemPalette::serial(size_t n) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('a' + n % 26));
        // The n-- in the loop's test makes this a count without a zero digit: 27 gives "b" and
        // leaves 1, which drops to 0 and puts "a" in front, so "ab"; 701 gives "zz".
        n /= 26;
    } while (n-- > 0);
    return s;
}
