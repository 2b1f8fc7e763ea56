/*
 * Builds the JSON entries of map items from one fixed table of kinds. entry() picks the shape by
 * the kind's flags: a pond, a marked prop and a wall are written out in full, the others only
 * point to a template. MapCheck rebuilds entries through the same functions and compares them with
 * a map's own, so a changed value here makes maps holding the former one fail the check.
 */
#include "level/ItemPalette.h"

#include <cmath>

namespace {

using eng::Json;

Json rounded(double v, double unit) {
    return Json(std::round(v / unit) * unit);
}

// x is kept to a thousandth and y to a ten-thousandth: (12.34567, 1.23456) becomes (12.346,
// 1.2346). z is 0, the plane MapCheck demands.
Json position(double x, double y) {
    return Json::array({rounded(x, 1e-3), rounded(y, 1e-4), Json(0)});
}

Json markedProp(const std::string& name, double x, double y) {
    return Json::object(
        {{"name", name},
         {"layer", "Prop"},
         {"position", position(x, y)},
         {"components",
          Json::array(
              {Json::object({{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 0.35}}),
               Json::object(
                   {{"type", "Animator"}, {"controller", "Animations/prop"}, {"relativeMotion", true}}),
               Json::object({{"type", "Prop"}}),
               Json::object({{"type", "SceneItem"}, {"indicate", "Prefabs/itemPrefab/indicator"}})})},
         {"children",
          Json::array({Json::object(
              {{"name", "icon"},
               {"components", Json::array({Json::object({{"type", "SpriteRenderer"},
                                                         {"sprite", "Prefabs/texture/items/prop500"},
                                                         {"sortingLayer", 6}})})}})})}});
}

// The box is 40 high with its centre 10 above the origin, so it reaches from y - 10 to y + 30 and
// closes the course well above and below the ground.
Json wall(const std::string& name, double x, double y) {
    return Json::object(
        {{"name", name},
         {"layer", "场景物体"},
         {"position", position(x, y)},
         {"components", Json::array({Json::object({{"type", "BoxCollider2D"},
                                                   {"size", Json::array({Json(1), Json(40)})},
                                                   {"offset", Json::array({Json(0), Json(10)})}})})}});
}

}  // namespace

// MapCheck hands out positions in this list as an item's kind, so its order matters to whoever
// reads them. The prefix is compared as well: "EndFlag" sets the finish, and a prefix starting
// with "prop" brings in the score test.
const std::vector<ItemPalette::Kind>& ItemPalette::kinds() {
    static const std::vector<Kind> k{
        {"道具 500", "Prefabs/itemPrefab/prop500", "prop500", 1.3f},
        {"道具 100", "Prefabs/itemPrefab/prop100", "prop100", 1.3f},
        {"道具 50", "Prefabs/itemPrefab/prop50", "prop50", 1.3f},
        {"草垛", "Prefabs/itemPrefab/hayBale", "hayBale", -0.04f},
        {"栅栏", "Prefabs/itemPrefab/fence", "fence", -0.04f},
        {"油桶", "Prefabs/itemPrefab/barrel", "barrel", -0.04f},
        {"断墙", "Prefabs/itemPrefab/brokenWall", "brokenWall", -0.04f},
        {"水坑", "", "water", 0, true},
        {"泥地", "", "", 0, false, true},
        {"指示箭头", "Prefabs/itemPrefab/indicator", "indicator", 1.5f},
        {"树 1", "Prefabs/treePrefab/01/tree_01", "tree", -0.08f},
        {"树 2", "Prefabs/treePrefab/01/tree_02", "tree", -0.08f},
        {"树 3", "Prefabs/treePrefab/01/tree_03", "tree", -0.08f},
        {"树 4", "Prefabs/treePrefab/01/tree_04", "tree", -0.08f},
        {"终点旗", "Prefabs/itemPrefab/endFlag", "EndFlag", 0},
        {"带指示的道具 500", "", "prop500", 1.3f, false, false, true, false, false},
        {"起点墙", "", "startWall", 0, false, false, false, true, false},
        {"终点墙", "", "endWall", 0, false, false, false, true, false},
    };
    return k;
}

// The collider's centre lies half the depth below the origin, so its top edge is at y: a depth of
// 1.2 covers y - 1.2 to y. Keep the collider second in the list, as MapCheck reads the pond's size
// from that place.
Json ItemPalette::pond(const std::string& name, double x, double y, double width, double depth) {
    return Json::object(
        {{"name", name},
         {"layer", "water"},
         {"position", position(x, y)},
         {"components",
          Json::array({Json::object({{"type", "SpriteRenderer"},
                                     {"sprite", "Prefabs/texture/items/water"},
                                     {"sortingLayer", -1},
                                     {"orderInLayer", 1},
                                     {"drawMode", 1},
                                     {"size", Json::array({Json(width), Json(depth + 0.2)})}}),
                       Json::object({{"type", "BoxCollider2D"},
                                     {"isTrigger", true},
                                     {"size", Json::array({Json(width), Json(depth)})},
                                     {"offset", Json::array({Json(0), Json(-depth / 2)})}}),
                       Json::object({{"type", "Water"}, {"effect", "Prefabs/itemPrefab/waterSplash"}})})}});
}

Json ItemPalette::entry(const Kind& k, const std::string& name, float x, float y) {
    if (k.water) return pond(name, x, y, kPondWidth, kPondDepth);
    if (k.marked) return markedProp(name, x, y);
    if (k.wall) return wall(name, x, y);
    return Json::object({{"template", k.templatePath}, {"name", name}, {"position", position(x, y)}});
}

// Works from the last letter to the first. Taking one off n after each division makes "aa" follow
// "z": 27 gives 'b', then 27 / 26 = 1 drops to 0 and gives 'a', so "ab".
std::string ItemPalette::serial(size_t n) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n-- > 0);
    return s;
}
