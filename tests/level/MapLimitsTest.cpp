// What the map loader refuses before building anything: more than the editor makes, counted as the build
// would (nested templates included), and files too large to read.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "level/MapLimits.h"

namespace {

std::string tree(const std::string& name, size_t kids, const std::string& kid) {
    std::string list;
    for (size_t i = 0; i < kids; ++i) list += (i ? "," : "") + kid;
    return R"({"name": ")" + name + R"(", "children": [)" + list + "]}";
}

}  // namespace

TEST(MapLimits, MapsBeyondWhatTheEditorMakesAreRefusedByTheCountAtFault) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir, dir.path() / "res");
    const std::string piece = R"({"name": "p"})";
    const std::string tree1 = R"({"template": "Prefabs/treePrefab/01/tree_01"})";  // builds one object
    const std::string prop = R"({"template": "Prefabs/itemPrefab/prop500"})";      // builds two
    struct Case {
        const char* what;
        size_t pieces;
        std::string items;
        const char* says;  // "" for a map within the limits
    } cases[] = {
        {"the editor's map", 300, tree("i", 3000, tree1), ""},
        {"a piece more", 301, tree("i", 10, tree1), "301 terrain pieces, a map has at most 300"},
        {"thirty thousand pieces", 30000, tree("i", 10, tree1), "30000 terrain pieces"},
        {"as many objects as allowed", 300, tree("i", 3000, prop), ""},
        {"one object more", 300, tree("i", 6001, tree1), "6001 item objects, a map has at most 6000"},
        {"props count both their objects", 300, tree("i", 3001, prop), "6002 item objects"},
        {"items nested in a group", 300, tree("i", 1, tree("g", 7000, piece)), "7001 item objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("res/T.json", tree("t", c.pieces, piece));
        dir.write("res/I.json", c.items);
        engine->assets().unloadUnused();
        auto terrain = engine->assets().load<eng::Template>("T");
        auto items = engine->assets().load<eng::Template>("I");
        ASSERT_TRUE(terrain && items);
        std::string problem = MapLimits::countProblem(*terrain, *items, engine->assets());
        if (*c.says == 0)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_TRUE(engine->scene().roots().empty()) << "nothing is built to count it";
    }
    // A file larger than a map file is refused unread, by its size.
    auto big = dir.write("res/Big.json", std::string(MapLimits::kMaxFileBytes + 1, ' '));
    EXPECT_EQ(MapLimits::fileProblem(big, "Big"), "Big.json: 33554433 bytes, a map file holds at most 32 MB");
    auto small = dir.write("res/Small.json", std::string(MapLimits::kMaxFileBytes, ' '));
    EXPECT_EQ(MapLimits::fileProblem(small, "Small"), "");
}
