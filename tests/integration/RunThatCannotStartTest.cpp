// Runs that cannot start: a map whose files are broken in every way a player-made map can be (cut short,
// empty, missing, mistyped, numbers beyond a float, bad UTF-8, an item tree that includes itself or nests
// thousands deep, more than the editor makes), and a bike template that cannot be ridden. Each is generated
// from the game's own files and played through the real game scene: it must end on the menu's map list with
// the reason shown and reported, never on the loading screen, in a hang or in a crash.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/RunContext.h"
#include "level/MapLimits.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

// The expected messages below spell this name out ("probe.json", "probeItem.json", the headline
// with “probe”), so renaming the map means changing those strings too.
const std::string kMap = "probe";  // a map of its own, so that no file of the game's maps stands in for one
const std::string kMapFolder = "Prefabs/MapTree/";

// Reads from the source asset root directly, not through the engine's search order, so the result
// is the shipped text even after a test has written its own file under the same path.
std::string shipped(const std::string& rel) {
    std::string text;
    eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / rel, text);
    return text;
}

/// The two files of a map, as text; a file left empty by `missing` is not written at all.
struct MapFiles {
    // Each MapFiles reads both files afresh, so what one case spoils cannot leak into the next.
    std::string terrain = shipped(kMapFolder + "田园.json");
    std::string items = shipped(kMapFolder + "田园Item.json");
    // Missing differs from empty: a cleared text is still written, as a file of no bytes, while a
    // set flag skips the write.
    bool terrainMissing = false, itemsMissing = false;
    // The paths carry no extension, as in a "template" entry; write() adds ".json".
    std::vector<std::pair<std::string, std::string>> more;  ///< further files: resource path, text
};

/// Edits a file as JSON: parse, change, write back.
void editJson(std::string& text, const std::function<void(Json&)>& change) {
    auto j = Json::parse(text);
    // A fatal assertion leaves only this helper, not the test that called it. The test body
    // therefore asks HasFatalFailure() once spoil has returned.
    ASSERT_TRUE(j);
    change(*j);
    text = j->dump();
}
// Needs a node with a "children" array, and at() throws when i is past its end. The reference
// points into the tree, so a push to the same list may leave it dangling.
Json& child(Json& tree, size_t i) {
    return tree.get("children")->items().at(i);
}
Json& component(Json& node, const std::string& type) {
    // Takes the first component of that type. The caller gets a reference to edit in place, and a
    // type that is not there throws, so a case cannot pass without having spoiled anything.
    for (Json& c : node.get("components")->items())
        if (c.get("type")->asString() == type) return c;
    throw std::runtime_error("no component " + type);
}
/// The item tree's first entry that is written out in full (the ponds), not a nested template.
Json& pond(Json& items) {
    // An entry that only names a "template" has no "components" of its own, which is how the two
    // kinds are told apart.
    for (Json& e : items.get("children")->items())
        if (e.get("components")) return e;
    throw std::runtime_error("no pond");
}
/// Length of text without its trailing white space: every shorter prefix is cut inside the JSON.
size_t body(const std::string& text) {
    // For "{}\n" the last character that counts is at index 1, so the length is 2. A text of
    // nothing but white space gives npos, and npos + 1 wraps round to 0.
    return text.find_last_not_of(" \n\r\t") + 1;
}

// The name becomes part of the gtest name, so it must be unique and hold only letters, digits and
// underscores. spoil runs inside the test, on that test's own copy of the files.
struct MapCase {
    std::string name;
    std::function<void(MapFiles&)> spoil;
    std::string says;  ///< what the reason must contain; empty: the map loads
};
// gtest finds this by argument lookup when it prints a parameter; without it the struct would be
// shown as raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

// Called while gtest registers the tests, before any fixture exists. Only the names, the closures
// and the cut lengths are made here; the edits run later, so closures must capture by value.
std::vector<MapCase> mapCases() {
    std::vector<MapCase> cases;
    cases.push_back({"Intact", [](MapFiles&) {}, ""});
    cases.push_back({"TerrainEmpty", [](MapFiles& m) { m.terrain.clear(); }, "probe.json: malformed JSON"});
    cases.push_back({"ItemsEmpty", [](MapFiles& m) { m.items.clear(); }, "probeItem.json: malformed JSON"});
    // Cut short anywhere: in a key, a number, a string of Chinese (inside a character), between entries.
    const size_t terrainLength = body(MapFiles().terrain), itemsLength = body(MapFiles().items);
    // Each offset has to lie inside the JSON: resize() beyond the end would lengthen the text with
    // zero bytes. Equal offsets would give two tests one name. The last one, terrainLength - 1,
    // drops just the closing bracket.
    for (size_t at : {size_t{1}, size_t{2}, size_t{9}, size_t{100}, size_t{1001}, size_t{4096}, size_t{65537},
                      terrainLength / 2, terrainLength - 1})
        cases.push_back({"TerrainCutAt" + std::to_string(at), [at](MapFiles& m) { m.terrain.resize(at); },
                         "probe.json: malformed JSON"});
    // 13, 14 and 15 move the cut a byte at a time, since a Chinese character takes three bytes in
    // UTF-8 and a cut can fall before, within or after it.
    for (size_t at :
         {size_t{1}, size_t{13}, size_t{14}, size_t{15}, size_t{777}, itemsLength / 3, itemsLength - 1})
        cases.push_back({"ItemsCutAt" + std::to_string(at), [at](MapFiles& m) { m.items.resize(at); },
                         "probeItem.json: malformed JSON"});
    cases.push_back(
        {"TerrainMissing", [](MapFiles& m) { m.terrainMissing = true; }, "probe.json: not found"});
    cases.push_back(
        {"ItemsMissing", [](MapFiles& m) { m.itemsMissing = true; }, "probeItem.json: not found"});
    // Well-formed JSON, so the parser accepts it and the check on the shape of the document has to
    // refuse it.
    cases.push_back({"TerrainNotAnObject", [](MapFiles& m) { m.terrain = "[1, 2, 3]"; }, "one JSON object"});
    // Mistyped: each value of the wrong type, in either file.
    cases.push_back({"ChildrenNotAList",
                     [](MapFiles& m) { editJson(m.terrain, [](Json& t) { t["children"] = 5; }); },
                     "\"children\" of \"田园\" must be an array"});
    cases.push_back({"PointIsText",
                     [](MapFiles& m) {
                         // One point of one piece is enough: the rest of the file stays valid, so
                         // the reason can only come from this value.
                         editJson(m.terrain,
                                  [](Json& t) { component(child(t, 7), "Terrains")["point3"] = "high"; });
                     },
                     "point3"});
    cases.push_back({"PieceNameIsANumber",
                     [](MapFiles& m) { editJson(m.terrain, [](Json& t) { child(t, 3)["name"] = 3; }); },
                     "\"name\" must be a string"});
    cases.push_back({"ComponentsNotAList",
                     [](MapFiles& m) {
                         // An empty object rather than a number: it is a container too, but not a
                         // list. The reason must name the piece by its path from the root.
                         editJson(m.terrain, [](Json& t) { child(t, 0)["components"] = Json::object(); });
                     },
                     "\"components\" of \"田园/terrain_0\" must be an array"});
    cases.push_back({"UnknownComponent",
                     [](MapFiles& m) {
                         // The type is misspelt on purpose and must stay so, in the edit and in
                         // the expected reason alike; spelt right, the case would load.
                         editJson(m.items, [](Json& t) {
                             pond(t).get("components")->items()[0]["type"] = "SpriteRendrer";
                         });
                     },
                     "unknown component type \"SpriteRendrer\""});
    cases.push_back(
        {"ItemPositionIsText",
         [](MapFiles& m) { editJson(m.items, [](Json& t) { child(t, 4)["position"] = "here"; }); },
         "\"position\""});
    cases.push_back({"ItemTemplateIsANumber",
                     [](MapFiles& m) { editJson(m.items, [](Json& t) { child(t, 4)["template"] = 12; }); },
                     "\"template\" must be a resource path"});
    cases.push_back({"ItemTemplateMissing",
                     [](MapFiles& m) {
                         // The map's own two files are sound here. The failure arises one step
                         // later, when the nested entry is looked up.
                         editJson(m.items,
                                  [](Json& t) { child(t, 4)["template"] = "Prefabs/itemPrefab/nothing"; });
                     },
                     "nested template \"Prefabs/itemPrefab/nothing\" not found"});
    // Numbers no float holds.
    cases.push_back({"PointBeyondAFloat",
                     [](MapFiles& m) {
                         // The largest float is about 3.4e38, so 1e39 is a fine JSON number and a
                         // fine double, and fails only when narrowed to a float.
                         editJson(m.terrain, [](Json& t) {
                             component(child(t, 12), "Terrains")["point2"] = Json::array({-1.0, 1e39});
                         });
                     },
                     "point2"});
    cases.push_back(
        {"PiecePositionBeyondAFloat",
         [](MapFiles& m) {
             editJson(m.terrain, [](Json& t) { child(t, 1)["position"] = Json::array({1e39, 0.0, 0.0}); });
         },
         "\"position\""});
    cases.push_back({"PondSizeBeyondAFloat",
                     [](MapFiles& m) {
                         // The same overflow on the negative side, which a check against the upper
                         // bound alone would let through.
                         editJson(m.items, [](Json& t) {
                             component(pond(t), "BoxCollider2D")["size"] = Json::array({-1e39, 1.0});
                         });
                     },
                     "size"});
    // Ground squashed to nothing is still a map (with nothing to ride on): it loads, and nothing breaks.
    cases.push_back({"PiecesFlattenedToAPoint",
                     [](MapFiles& m) {
                         // With the five points of a piece equal, its outline has no length
                         // anywhere, and the zero scale flattens what is left. The empty reason
                         // makes the test wait for IN_GAME instead of the menu.
                         editJson(m.terrain, [](Json& t) {
                             for (Json& piece : t.get("children")->items()) {
                                 Json& terrains = component(piece, "Terrains");
                                 for (const char* p : {"point1", "point2", "point3", "point4", "point5"})
                                     terrains[p] = Json::array({0.0, 0.0});
                                 piece["scale"] = Json::array({0.0, 0.0, 0.0});
                             }
                         });
                     },
                     ""});
    // Bytes that are not UTF-8, in a name and in a path.
    cases.push_back(
        {"BadUtf8InTerrain",
         [](MapFiles& m) { m.terrain.replace(m.terrain.find("terrain_5"), 9, "terr\xff\xfen_5"); },
         "probe.json: malformed JSON"});
    // 0xC3 opens a two-byte UTF-8 character, and "(" cannot be its second byte. If the text held
    // no "Prefabs/", find() would return npos and replace() would throw, so the case cannot pass
    // unspoiled.
    cases.push_back({"BadUtf8InItems",
                     [](MapFiles& m) { m.items.replace(m.items.find("Prefabs/"), 8, "Pref\xc3(bs/"); },
                     "probeItem.json: malformed JSON"});
    // Recursion.
    cases.push_back(
        {"ItemsIncludeThemselves",
         [](MapFiles& m) {
             // The added entry names the very file it stands in, by the path the test writes it
             // to, so the cycle is one step long and the reason shows that path twice.
             editJson(m.items, [](Json& t) {
                 t.get("children")->push(Json::object({{"template", kMapFolder + kMap + "Item"}}));
             });
         },
         "template cycle: Prefabs/MapTree/probeItem -> Prefabs/MapTree/probeItem"});
    cases.push_back({"ItemsNestedThousandsDeep",
                     [](MapFiles& m) {
                         // Every opened object and list is closed again, so the text is valid JSON
                         // and the depth limit, not a syntax error, must refuse it: 3000 levels
                         // against 256.
                         std::string deep;
                         for (int i = 0; i < 3000; ++i) deep += R"({"name": "n", "children": [)";
                         for (int i = 0; i < 3000; ++i) deep += "]}";
                         m.items = R"({"name": "probeItem", "children": [)" + deep + "]}";
                     },
                     "nested deeper than 256 levels"});
    cases.push_back(
        {"ItemsNestedThroughTemplates",
         [](MapFiles& m) {
             // File 0 nests file 1, and so on up to 399, which nests the plain file 400. No file
             // comes up twice and each is shallow, so neither the cycle check nor the depth limit
             // within one file applies; only the count of nested templates does.
             for (int i = 0; i < 400; ++i)
                 m.more.push_back({"Prefabs/probeDeep/" + std::to_string(i),
                                   R"({"name": "d", "children": [{"template": "Prefabs/probeDeep/)" +
                                       std::to_string(i + 1) + R"("}]})"});
             m.more.push_back({"Prefabs/probeDeep/400", R"({"name": "end"})"});
             m.items = R"({"name": "probeItem", "children": [{"template": "Prefabs/probeDeep/0"}]})";
         },
         "more than 200 levels deep"});
    // More than the editor makes.
    cases.push_back({"MorePiecesThanTheEditorMakes",
                     [](MapFiles& m) {
                         // The piece is copied before the push, because growing the list may move
                         // its elements. The shipped map already has the full 300 pieces, so one
                         // more makes 301. The copy gets a name of its own so that the count is
                         // all that is wrong.
                         editJson(m.terrain, [](Json& t) {
                             Json extra = child(t, 299);
                             extra["name"] = "terrain_300";
                             t.get("children")->push(extra);
                         });
                     },
                     "301 terrain pieces, a map has at most 300"});
    cases.push_back({"MoreItemsThanTheEditorMakes",
                     [](MapFiles& m) {
                         // Fills the list until it holds one entry more than the limit, 6001,
                         // counting the entries already there.
                         editJson(m.items, [](Json& t) {
                             Json& kids = *t.get("children");
                             Json tree = Json::object({{"template", "Prefabs/treePrefab/01/tree_01"}});
                             while (kids.items().size() < MapLimits::kMaxItemObjects + 1) kids.push(tree);
                         });
                     },
                     "item objects, a map has at most 6000"});
    // White space after the last bracket leaves the JSON valid, so size is the only fault.
    // Appending a whole limit's worth puts the file over it by the length of the original text.
    cases.push_back({"FileLargerThanAMapFile",
                     [](MapFiles& m) { m.items.append(MapLimits::kMaxFileBytes, ' '); },
                     "bytes, a map file holds at most 32 MB"});
    return cases;
}

/// The real game scene over a resource root of the test's own, searched first.
class Unplayable : public test::GameTest {
protected:
    // The map name is a static that outlives a test, so it is set anew each time; the bike tests
    // override it in their bodies. The echo is off because these tests cause errors on purpose.
    void SetUp() override {
        GameData::MapName = kMap;
        eng::log::setEcho(false);
    }
    // The engine goes first, while the log is still quiet and the temporary folders it was pointed
    // at still exist.
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    // Takes the path as a "template" entry gives it. A file written under a shipped path, as the
    // bike's is, hides the shipped one.
    void write(const std::string& resourcePath, const std::string& text) {
        root.write(resourcePath + ".json", text);
    }
    /// rally: the game scene starts a rally on its first frame (--mode rally).
    void start(bool rally = false) {
        // The configuration is complete before engine() is called, and the test's files must be
        // written before start(), which already loads the scene.
        config.dataDir = data.path() / "data";
        config.assetRoots = {root.path(), DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        // Has to be set before loadScene(), as the scene acts on it in its first frame.
        RunContext::of(*engine).startRally = rally;
        engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
    }
    /// Frames until the menu scene is up (true) or the limit passes (false).
    bool runToMenu(int maxFrames) {
        // The scene is checked before each frame, so no frame is wasted once the menu is up. A
        // menu that arrives in the very last frame allowed still counts, thanks to the second
        // check below.
        for (int i = 0; i < maxFrames && engine->sceneName() != "UIScene"; ++i) engine->frame(0);
        if (engine->sceneName() != "UIScene") return false;
        engine->frame(0);  // the menu's first frame
        return true;
    }
    /// The menu shows the map list with the headline over a reason that says says.
    void expectMapListSaying(const std::string& headline, const std::string& says) {
        // Checks three outlets of one failure: the game state, the message box, and the engine's
        // list of failures.
        EXPECT_EQ(GameControl::State, GameState::MAIN_INTERFACE);
        eng::Node* list = engine->scene().find("Canvas/Menu/mapList");
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->activeInHierarchy()) << "the menu opens on its map list";
        eng::Node* box = engine->scene().find("Canvas/Menu/mapList/messageBox");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->activeInHierarchy());
        const std::string& text = box->find("message")->getComponent<eng::Text>()->text;
        // rfind with position 0 asks whether the text starts with the headline. In the box a line
        // break follows it; the failure entry below must hold the same words without one.
        EXPECT_EQ(text.rfind(headline + "\n", 0), 0u) << text;
        // Exactly one: a run that failed twice, or reported the same failure again, is caught
        // here. It also guards the [0] below.
        ASSERT_EQ(engine->failures().size(), 1u);
        const std::string& failure = engine->failures()[0];
        EXPECT_EQ(failure.rfind(headline, 0), 0u) << failure;
        EXPECT_NE(failure.find(says), std::string::npos) << failure;
        EXPECT_EQ(failure.find('\n'), std::string::npos) << "one line for the log and stderr";
        // The message is handed from the run to the menu through the run context, and the menu
        // must have emptied it, or the next visit would show it again.
        EXPECT_TRUE(RunContext::of(*engine).leaveMessage.empty()) << "shown once";
    }

    test::TempDir data, root;
    // Not owned; null until start() has run.
    eng::Engine* engine = nullptr;
};

class BadMap : public Unplayable, public ::testing::WithParamInterface<MapCase> {};

// Spoils fresh copies, writes what is left of them, then plays. An empty reason means that the run
// must start; otherwise the menu must come up with the reason.
TEST_P(BadMap, EndsOnTheMapListSayingWhy) {
    const MapCase& c = GetParam();
    MapFiles files;
    c.spoil(files);
    // Stops here if editJson could not parse the shipped text, since the files would then be
    // unspoiled.
    if (HasFatalFailure()) return;
    if (!files.terrainMissing) write(kMapFolder + kMap, files.terrain);
    if (!files.itemsMissing) write(kMapFolder + kMap + "Item", files.items);
    for (const auto& [path, text] : files.more) write(path, text);
    // Set up before start() so that lines logged during the scene load are caught as well.
    eng::log::Capture cap;
    start();
    if (c.says.empty()) {
        // Loading is spread over frames, so this waits for the state rather than a fixed count;
        // 900 is only the bound that turns a hang into a failure.
        for (int i = 0; i < 900 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
        EXPECT_EQ(GameControl::State, GameState::IN_GAME) << "the map loads and the run starts";
        EXPECT_TRUE(engine->failures().empty());
        return;
    }
    // A broken map has to give up within 60 frames, well short of the 900 allowed for a good one
    // to load.
    ASSERT_TRUE(runToMenu(60)) << "still on the loading screen in state "
                               << static_cast<int>(GameControl::State);
    // The general load error must be logged as well as the particular reason, which is checked
    // last.
    EXPECT_TRUE(cap.contains("Prefab 加载失败，请检查资源路径或文件名是否正确！"));
    expectMapListSaying("地图“probe”无法载入：", c.says);
    EXPECT_TRUE(cap.contains(c.says)) << "the log says it too";
}

// The case name ends the test's name, as in Files/BadMap.EndsOnTheMapListSayingWhy/TerrainCutAt9,
// so one case can be run by filter.
INSTANTIATE_TEST_SUITE_P(Files, BadMap, ::testing::ValuesIn(mapCases()),
                         [](const ::testing::TestParamInfo<MapCase>& i) { return i.param.name; });

// --- bikes -------------------------------------------------------------------------------------------

const std::string kBike = "Prefabs/motoPrefabs/J125moto";

Json& motoControl(Json& bike) {
    return component(bike, "MotoControl");
}
/// Removes the descendant named name from the bike's tree.
void removePart(Json& node, const std::string& name) {
    // The node passed in is never removed itself, only nodes below it. A name that is not found
    // changes nothing.
    Json* kids = node.get("children");
    if (!kids) return;
    auto& v = kids->items();
    for (size_t i = 0; i < v.size(); ++i) {
        const Json* n = v[i].get("name");
        if (n && n->asString() == name) {
            // Erasing shifts the list under v, so the loop stops at once. Only this call ends: the
            // callers go on through their own lists, and a part of the same name in another branch
            // is removed too.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        removePart(v[i], name);
    }
}
/// Every number of the template 0.
void zeroNumbers(Json& j) {
    // Numbers stay numbers and strings and booleans are untouched, so the template still has the
    // right types throughout and only its values are refused, the first gear ratio being the one
    // reported.
    if (j.isNumber()) {
        j = 0;
    } else if (j.isArray()) {
        for (Json& i : j.items()) zeroNumbers(i);
    } else if (j.isObject()) {
        for (auto& [k, v] : j.members()) zeroNumbers(v);
    }
}

// spoil gets the parsed template, not its text, so damage to the text itself needs the marker used
// by CutShort.
struct BikeCase {
    std::string name;
    std::function<void(Json&)> spoil;
    std::string says;  ///< what the reason must contain; empty: the bike rides
    bool rally = false;
};
void PrintTo(const BikeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<BikeCase> bikeCases() {
    // The cases capture this helper by value: they run long after bikeCases() has returned, when a
    // reference to it would dangle.
    auto ratios = [](std::vector<double> r) {
        Json a = Json::array();
        for (double v : r) a.push(v);
        return a;
    };
    return {
        {"Intact", [](Json&) {}, ""},
        {"FourRatios",
         [=](Json& b) {
             motoControl(b)["GearRatios"] = ratios({0.17, 0.27, 0.37, 0.47});
         },
         "GearRatios: 4 entries, 5 needed"},
        {"FifthRatioBelowTheFirst",
         [=](Json& b) {
             // Five entries, so the count is accepted; but the fifth, 0.17, is below the first,
             // 0.58, and the order is refused.
             motoControl(b)["GearRatios"] = ratios({0.58, 0.47, 0.37, 0.27, 0.17});
         },
         "GearRatios: the fifth ratio must be greater than the first"},
        {"NoPowerCurve",
         [](Json& b) {
             // Removes the key together with its value, so the field is absent rather than null or
             // empty.
             auto& m = motoControl(b).members();
             std::erase_if(m, [](const Json::Member& kv) { return kv.first == "powerCurve"; });
         },
         "powerCurve: missing"},
        {"PowerCurveWithoutTorque",
         [](Json& b) {
             // Entry 0 of each key is kept and entries 1 to 3 become zero: the curve is present
             // and well formed, yet gives nothing at any key.
             for (Json& key : motoControl(b).get("powerCurve")->get("keys")->items())
                 key.items()[1] = key.items()[2] = key.items()[3] = 0;
         },
         "powerCurve: no torque"},
        {"NoRearWheel", [](Json& b) { removePart(b, "rearWheel"); }, "rearWheel: no such descendant"},
        {"NoFrontWheel", [](Json& b) { removePart(b, "frontWheel"); }, "frontWheel: no such descendant"},
        {"NoBody", [](Json& b) { removePart(b, "carBody"); }, "carBody: no such descendant"},
        {"RearWheelWithoutItsHinge",
         [](Json& b) {
             // A std::function, because the lambda calls itself. The wheel stays in the tree
             // without its joint, so the search for the wheel succeeds and the next check must
             // fail.
             std::function<void(Json&)> strip = [&](Json& n) {
                 if (n.get("name")->asString() == "rearWheel") {
                     auto& c = n.get("components")->items();
                     std::erase_if(c,
                                   [](const Json& x) { return x.get("type")->asString() == "HingeJoint2D"; });
                 }
                 if (Json* k = n.get("children"))
                     for (Json& x : k->items()) strip(x);
             };
             strip(b);
         },
         "rearWheel: no HingeJoint2D"},
        {"EveryNumberZero", [](Json& b) { zeroNumbers(b); }, "GearRatios[0]: 0, must be positive"},
        {"NoBikeAtItsRoot",
         [](Json& b) {
             // Looks at the root's own components only, which is where the control is expected.
             auto& c = b.get("components")->items();
             std::erase_if(c, [](const Json& x) { return x.get("type")->asString() == "MotoControl"; });
         },
         "no MotoControl at its root"},
        {"CutShort", [](Json& b) { b = Json("cut"); }, "the template does not load"},
        {"RallyWithFourRatios",
         [=](Json& b) {
             // The same fault as FourRatios, met on the rally's way into a run, which must end
             // with the same reason.
             motoControl(b)["GearRatios"] = ratios({0.1, 0.2, 0.3, 0.4});
         },
         "GearRatios: 4 entries, 5 needed", true},
    };
}

class BrokenBike : public Unplayable, public ::testing::WithParamInterface<BikeCase> {};

TEST_P(BrokenBike, StartsNoRunAndSaysWhy) {
    const BikeCase& c = GetParam();
    // Replaces the name set in SetUp with a shipped, sound map, so that only the bike can stop the
    // run.
    GameData::MapName = "田园";
    auto bike = Json::parse(shipped(kBike + ".json"));
    ASSERT_TRUE(bike);
    c.spoil(*bike);
    // A string in place of the tree is CutShort's marker: a dumped tree would be whole again, so
    // text that breaks off inside a list is written instead.
    write(kBike, bike->isString() ? R"({"name": "J125moto", "components": [)" : bike->dump());
    eng::log::Capture cap;
    start(c.rally);
    if (c.says.empty()) {
        for (int i = 0; i < 900 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
        auto* control = engine->scene().find("Game")->getComponent<GameControl>();
        // The state alone would not prove it: a run could reach IN_GAME with nothing to ride.
        ASSERT_TRUE(control->motoControl) << "a bike to ride";
        return;
    }
    // The larger bound, because the map itself is good and may load before the bike is found
    // wanting.
    ASSERT_TRUE(runToMenu(900)) << "a run in state " << static_cast<int>(GameControl::State);
    expectMapListSaying("没有可骑的车：", c.says);
    EXPECT_NE(engine->failures()[0].find("Prefabs/motoPrefabs/J125moto"), std::string::npos)
        << "names the template";
}

// Here the run starts well and the bike fails later, on revival, so the way back to the menu is
// taken from a run already in progress.
TEST_F(Unplayable, AReviveThatFindsNoBikeEndsTheRunOnTheMapList) {
    GameData::MapName = "田园";
    std::string good = shipped(kBike + ".json");
    write(kBike, good);
    start();
    for (int i = 0; i < 900 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    auto* control = engine->scene().find("Game")->getComponent<GameControl>();
    auto* hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
    control->dieGameStop(false);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    // The template breaks while the run is on (a player editing it); the revive reads it afresh.
    good.replace(good.find("\"TorqueMax\""), 11, "\"TorqueMax\": -1, \"unused\"");
    // The replaced key is 11 characters with its quotes. Its old value now follows "unused", so
    // the text stays valid JSON and TorqueMax reads -1.
    write(kBike, good);
    // Lets go of the template loaded for the first bike; one still held in memory would be used
    // again and the edited file not read.
    engine->assets().unloadUnused();
    hud->reviveGameDieButtonFunction();  // between frames, as a test or a button may call it
    // Checked before any further frame: the failed revive must leave no bike behind, neither the
    // old one nor a half-built one.
    EXPECT_FALSE(control->motoControl);
    // Ten frames are enough, as no map has to load on this path.
    ASSERT_TRUE(runToMenu(10));
    expectMapListSaying("没有可骑的车：", "TorqueMax: -1, must be 0 or more");
}

INSTANTIATE_TEST_SUITE_P(Templates, BrokenBike, ::testing::ValuesIn(bikeCases()),
                         [](const ::testing::TestParamInfo<BikeCase>& i) { return i.param.name; });

}  // namespace
