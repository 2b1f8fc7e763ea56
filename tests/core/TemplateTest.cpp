/*
 * Loads JSON templates and scenes into live nodes and checks the result, from good files through
 * malformed, cyclic, oversized and out-of-range ones to scene changes, async loads and bindings.
 * The fixture writes its resource files to a temporary directory, starts an engine on them and
 * points the static Probe journal at its own list, so that tests can compare the order in which
 * component hooks ran. Log captures check how many error lines a failure gives. Loaded assets stay
 * cached, so a test that rewrites a file under the same path must unload unused assets before it
 * loads again.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/fx/ParticleSystem.h"

using namespace eng;
using test::Probe;

namespace {

// The root's references name things further down the same file: "target" a node and "other" the
// Probe on a node. They can only be resolved once the whole tree exists. The wheel comes from its
// own file, with its name and position replaced here.
const char* kBike = R"({
  "name": "bike", "layer": "Bike", "position": [1, 2],
  "components": [{"type": "Probe", "label": "root", "target": "rider/waist", "other": "rider", "numbers": [1, 2]}],
  "children": [
    {"name": "rider", "rotation": 30, "components": [{"type": "Probe", "label": "rider", "target": ".", "speed": 2.5}],
     "children": [{"name": "waist", "active": false, "tag": "EditorOnly"}]},
    {"template": "Parts/wheel", "name": "rearWheel", "position": [-0.7, 0]}
  ]})";
// The target "." must mean the wheel even when the wheel is placed inside the bike, which tells a
// lookup from the nested root apart from one that starts at the outer root.
const char* kWheel =
    R"({"name": "wheel", "components": [{"type": "Probe", "label": "wheel", "target": "."}]})";

// Members are destroyed in reverse order: the journal first, then the engine, then the directory
// the engine reads from.
struct Templates : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> journal;
    void SetUp() override {
        dir.write("res/Bikes/bike.json", kBike);
        dir.write("res/Parts/wheel.json", kWheel);
        dir.write("res/Bad/malformed.json", R"({"name": "x", "components": [)");
        dir.write("res/Bad/nestedMissing.json", R"({"name": "x", "children": [{"template": "Parts/none"}]})");
        // The fault sits one file down, so the error has to come up from the inner template and
        // still name the field "speed".
        dir.write("res/Bad/nestedBroken.json",
                  R"({"name": "x", "children": [{"template": "Bad/wrongType"}]})");
        dir.write("res/Bad/wrongType.json",
                  R"({"name": "x", "components": [{"type": "Probe", "speed": "fast"}]})");
        dir.write("res/Bad/unknownType.json",
                  R"({"name": "x", "children": [{"name": "y", "components": [{"type": "Nope"}]}]})");
        // Numbers and switches that do not fit their field.
        dir.write("res/Bad/enabledText.json",
                  R"({"name": "x", "components": [{"type": "Probe", "enabled": "yes"}]})");
        dir.write("res/Bad/fraction.json",
                  R"({"name": "x", "components": [{"type": "Probe", "count": 2.7}]})");
        // Only the second number is too large, so the error must give the element, "numbers[1]",
        // and not just the field.
        dir.write("res/Bad/hugeInt.json",
                  R"({"name": "x", "components": [{"type": "Probe", "numbers": [1, 1e30]}]})");
        // This is 2 to the power 32, one more than 32 bits can hold; cut down to 32 bits it would
        // quietly become 0.
        dir.write("res/Bad/intRange.json",
                  R"({"name": "x", "components": [{"type": "Probe", "count": 4294967296}]})");
        // Gear accepts 0 and 1, so 2 is the first value past the end and -1, in the next file, the
        // first one before the start.
        dir.write("res/Bad/enumRange.json", R"({"name": "x", "components": [{"type": "Probe", "gear": 2}]})");
        dir.write("res/Bad/enumNegative.json",
                  R"({"name": "x", "components": [{"type": "Probe", "gear": -1}]})");
        // A valid double, but far beyond the largest float, which is about 3.4e38.
        dir.write("res/Bad/hugeFloat.json",
                  R"({"name": "x", "components": [{"type": "Probe", "speed": 1e300}]})");
        dir.write("res/Bad/hugeOrder.json",
                  R"({"name": "x", "components": [{"type": "SpriteRenderer", "orderInLayer": 1e30}]})");
        dir.write("res/Bad/hugePosition.json", R"({"name": "x", "position": [1e300, 0]})");
        // Recursion: cycles, deep JSON, deep chains of templates, and templates that multiply.
        dir.write("res/Bad/self.json", R"({"name": "x", "children": [{"template": "Bad/self"}]})");
        // Neither file names itself, so the cycle shows only when the chain of open templates is
        // followed from A to B and back to A.
        dir.write("res/Bad/cycleA.json", R"({"name": "a", "children": [{"template": "Bad/cycleB"}]})");
        dir.write("res/Bad/cycleB.json", R"({"name": "b", "children": [{"template": "Bad/cycleA"}]})");
        // 300 nested arrays go past the parser's 256 levels, though the brackets balance and the
        // text is otherwise well formed.
        dir.write("res/Bad/deepJson.json", R"({"name": "x", "components": [{"type": "Probe", "numbers": )" +
                                               std::string(300, '[') + std::string(300, ']') + "}]}");
        // Files 0 to 229 each place the next one and 230 ends the chain. Each file is shallow and
        // none repeats, so neither the JSON depth check nor the cycle check stops it; the limit of
        // 200 template levels has to.
        for (int i = 0; i < 230; ++i)
            dir.write(
                "res/Chain/" + std::to_string(i) + ".json",
                R"({"name": "c", "children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}]})");
        dir.write("res/Chain/230.json", R"({"name": "end"})");
        // Joins 100 copies with commas and leaves out the brackets, so the result goes straight
        // between the "[" and "]" of a children list.
        auto hundredOf = [](const std::string& entry) {
            std::string list;
            for (int i = 0; i < 100; ++i) list += (i ? ", " : "") + entry;
            return list;
        };
        // Three small files multiply: 1 + 100 * (1 + 100 * (1 + 100)) = 1,010,101 objects, well
        // past the limit of 250,000 for one load.
        dir.write("res/Bad/multiply.json", R"({"name": "x", "children": [)" +
                                               hundredOf(R"({"template": "Parts/hundredOfHundred"})") + "]}");
        dir.write("res/Parts/hundredOfHundred.json",
                  R"({"name": "h", "children": [)" + hundredOf(R"({"template": "Parts/hundred"})") + "]}");
        dir.write("res/Parts/hundred.json", R"({"name": "h", "children": [)" + hundredOf("{}") + "]}");
        dir.write("res/Scenes/First.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "first"}]}]})");
        // B's target lies below another root that comes later in the list, so scene references
        // have to wait until all roots are built.
        dir.write(
            "res/Scenes/Second.json",
            R"({"objects": [{"name": "B", "components": [{"type": "Probe", "label": "second", "target": "C/D"}]},
                                  {"name": "C", "children": [{"name": "D"}]}]})");
        dir.write("res/Scenes/Empty.json", R"({"objects": []})");
        // Files that name the tool which wrote them.
        dir.write("res/Marked/part.json", R"({"generator": "tools/bike/make_bikes.py", "name": "part",
            "children": [{"name": "kid", "generator": "tools/bike/make_bikes.py"}]})");
        dir.write("res/Scenes/Marked.json", R"({"generator": "tools/menu/make_menu.py", "name": "Marked",
            "objects": [{"template": "Marked/part", "name": "A"}]})");
        // Well-formed JSON that fails only when its objects are built, unlike Torn below, which
        // already fails to parse. A scene change asked for during a frame treats the two
        // differently.
        dir.write("res/Scenes/Broken.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
        dir.write("res/Scenes/Torn.json", R"({"objects": [)");
        // The engine starts after the files are in place. Tests that need further files write them
        // later, before the load that reads them.
        engine = test::makeEngine(dir, dir.path() / "res");
        // The pointer is static and shared by all Probes, so it is set anew for each test.
        Probe::journal = &journal;
    }
    // The journal is destroyed before the engine. Clearing the pointer here keeps Probes that go
    // down with the engine from writing into a vector that no longer exists.
    void TearDown() override { Probe::journal = nullptr; }
};

}  // namespace

TEST_F(Templates, InstantiateResolvesReferencesAndRunsCreationAfterAllFields) {
    auto t = engine->assets().load<Template>("Bikes/bike");
    ASSERT_TRUE(t);
    Node* bike = t->instantiate(engine->scene());
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->layer(), engine->layers().layer("Bike"));
    EXPECT_FLOAT_EQ(bike->position().y, 2);
    Probe* root = bike->getComponent<Probe>();
    Node* waist = bike->find("rider/waist");
    ASSERT_NE(waist, nullptr);
    EXPECT_EQ(root->target.get(), waist);
    EXPECT_EQ(root->other.get(), bike->find("rider")->getComponent<Probe>());
    EXPECT_EQ(root->numbers, (std::vector<int>{1, 2}));
    // An inactive node is still found by path and can still be the target of a reference.
    EXPECT_FALSE(waist->activeSelf());
    EXPECT_EQ(waist->tag(), "EditorOnly");
    EXPECT_NEAR(bike->find("rider")->localEulerAngles().z, 30, 1e-3);
    Node* wheel = bike->find("rearWheel");
    ASSERT_NE(wheel, nullptr) << "a nested template takes the name given where it is placed";
    EXPECT_EQ(wheel->getComponent<Probe>()->target.get(), wheel)
        << "nested references are relative to its root";
    // The local position is checked because the bike itself stands at [1, 2]; the -0.7 in the file
    // is relative to it.
    EXPECT_FLOAT_EQ(wheel->localPosition().x, -0.7f);
    // Every creation call comes after every field was loaded: labels are already the template's.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:create", "root:enable", "rider:create", "rider:enable",
                                                 "wheel:create", "wheel:enable"}));
}

/// Instantiates a template from its own update, as a spawner in the game does.
class TemplateSpawner : public Component {
public:
    std::string path;
    // A marker that is not null and must not be dereferenced. It lets a test tell "update has not
    // run yet" from "the load gave nothing".
    Node* made = reinterpret_cast<Node*>(1);
    void update() override {
        if (path.empty()) return;
        // Reset before the load, so a template that fails to load or to build leaves null.
        made = nullptr;
        if (auto t = engine().assets().load<Template>(path)) made = t->instantiate(scene());
        // An empty path makes the next updates do nothing, so one request gives one load however
        // many frames follow.
        path.clear();
    }
};

// Each file is tried twice, once between frames and once from a component's update, because a
// failed build must also clean up while the scene is walking its components.
TEST_F(Templates, BadFilesFailWithOneErrorLineAndLeaveNothingBehind) {
    struct Case {
        const char* path;
        const char* mentions;
    };
    const Case cases[] = {
        {"Bad/missing", "Bad/missing"},
        {"Bad/malformed", "malformed.json"},
        {"Bad/wrongType", "speed"},
        {"Bad/unknownType", "Nope"},
        {"Bad/nestedMissing", "Parts/none"},
        {"Bad/nestedBroken", "speed"},
        {"Bad/enabledText", "\"enabled\" must be true or false"},
        {"Bad/fraction", "field \"count\": expected a whole number, found 2.7"},
        {"Bad/hugeInt", "field \"numbers[1]\""},
        {"Bad/intRange", "field \"count\": the value 4294967296 is out of range"},
        {"Bad/enumRange", "field \"gear\": the enumeration value 2 is out of range (0..1)"},
        {"Bad/enumNegative", "field \"gear\": the enumeration value -1 is out of range"},
        {"Bad/hugeFloat", "field \"speed\": the value 1e+300 is out of range"},
        {"Bad/hugeOrder", "field \"orderInLayer\""},
        {"Bad/hugePosition", "\"position\""},
        {"Bad/self", "template cycle: Bad/self -> Bad/self"},
        {"Bad/cycleA", "template cycle: Bad/cycleA -> Bad/cycleB -> Bad/cycleA"},
        {"Bad/deepJson", "nested deeper than 256 levels"},
        {"Chain/0", "more than 200 levels deep"},
        {"Bad/multiply", "more than 250000 objects in one load"},
    };
    // This node stays for the whole test, so it is the one root expected after each failure.
    Node* spawnerNode = engine->scene().createNode("spawner");
    auto* spawner = spawnerNode->addComponent<TemplateSpawner>();
    for (bool inWalk : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) +
                         (inWalk ? ", started from an update" : ", started between frames"));
            // A file may load as a template and fail only when it is built, and then it can stay
            // cached. Unloading makes the second round read the files afresh.
            engine->assets().unloadUnused();
            log::Capture cap;
            Node* made = nullptr;
            // From an update the outcome is read back from the spawner. Between frames a file that
            // does not even load skips the branch and leaves made null; one that loads must fail
            // in instantiate, which also gives its reason in why.
            if (inWalk) {
                spawner->path = c.path;
                engine->frame(0);
                made = spawner->made;
            } else if (auto t = engine->assets().load<Template>(c.path)) {
                std::string why;
                made = t->instantiate(engine->scene(), nullptr, &why);
                EXPECT_NE(why.find(c.mentions), std::string::npos) << why;  // the error line, for the caller
            }
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(cap.count(log::Level::Error), 1u);
            EXPECT_TRUE(cap.contains(c.mentions)) << (cap.texts().empty() ? "" : cap.texts().front());
            // One more frame passes before the roots are compared, so anything half built must be
            // gone by the end of it, and no late hook may show up in the journal.
            engine->frame(0);
            EXPECT_EQ(engine->scene().roots(), std::vector<Node*>{spawnerNode});
            EXPECT_TRUE(journal.empty()) << "no hook runs for a failed load: " << journal.front();
            // A failed EXPECT does not leave the loop, so entries from one case would otherwise be
            // blamed on the cases after it.
            journal.clear();
        }
    }
}

TEST_F(Templates, AnObjectsPositionScaleOrRotationIsOutOfRangeOrOfTheWrongShape) {
    // A number a float holds but a transform cannot use is out of range, not of the wrong shape.
    struct Case {
        const char* fields;  // of the object "x"
        const char* says;    // "" when it loads
    };
    // A float can hold 1e38 but not 1e39, and both get the same message. The last row shows what
    // still loads: coordinates of 1e30 and a rotation of two full turns.
    const Case cases[] = {
        {R"("position": [1e38, 0])", R"(object "x": "position" is out of range: 1e+38)"},
        {R"("position": [0, -3e38, 0])", R"(object "x": "position" is out of range: -3e+38)"},
        {R"("position": [1e39, 0])", R"(object "x": "position" is out of range: 1e+39)"},
        {R"("position": [0, 0, 1e300])", R"(object "x": "position" is out of range: 1e+300)"},
        {R"("scale": [1, 1e38])", R"(object "x": "scale" is out of range: 1e+38)"},
        {R"("rotation": 1e38)", R"(object "x": "rotation" is out of range: 1e+38)"},
        {R"("rotation": [0, 0, -1e38])", R"(object "x": "rotation" is out of range: -1e+38)"},
        {R"("position": [1, 2, 3, 4])", R"(object "x": "position" must be [x, y] or [x, y, z])"},
        {R"("position": 5)", R"(object "x": "position" must be [x, y] or [x, y, z])"},
        {R"("scale": [1, "big"])", R"(object "x": "scale" must be [x, y] or [x, y, z] (item 2 is a string))"},
        {R"("rotation": "north")", R"(object "x": "rotation" must be an angle or [x, y, z] in degrees)"},
        {R"("position": [1e30, -1e30, 0], "scale": [2, 2], "rotation": 720)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The scene is parsed from memory and handed to loadSceneFile directly, so no file is
        // written and no cached asset is involved.
        auto j = Json::parse(std::string(R"({"objects": [{"name": "x", )") + c.fields + "}]}");
        ASSERT_TRUE(j);
        log::Capture cap;
        bool loaded = loadSceneFile(engine->scene(), *j, "Scenes/Transform");
        EXPECT_EQ(loaded, *c.says == 0);
        if (*c.says) {
            EXPECT_EQ(cap.count(log::Level::Error), 1u);
            EXPECT_TRUE(cap.contains(c.says)) << (cap.texts().empty() ? "" : cap.texts().front());
        } else {
            EXPECT_EQ(cap.count(log::Level::Error), 0u);
            ASSERT_TRUE(engine->scene().find("x"));
            EXPECT_FLOAT_EQ(engine->scene().find("x")->localPosition().x, 1e30f);
        }
        // Each row names its object "x", so the scene is emptied for find("x") to see the object
        // of the current row.
        engine->scene().clear();
    }
}

TEST_F(Templates, AReferenceToNothingIsAnErrorLineAndTheLoadGoesOn) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // The first case names an object that does not exist. In the second the object exists but
    // carries no Probe, and "other" refers to a component, not to a node.
    for (
        const Case& c : {
            Case{R"({"name": "x", "components": [{"type": "Probe", "target": "nobody"}]})",
                 "field \"target\": no object at path \"nobody\""},
            Case{
                R"({"name": "x", "children": [{"name": "plain"}], "components": [{"type": "Probe", "other": "plain"}]})",
                "field \"other\": object \"plain\" has no component of the referenced type"},
        }) {
        SCOPED_TRACE(c.json);
        dir.write("res/Refs/ref.json", c.json);
        // Both cases use the same path. The template of the previous round is no longer held by
        // then, so it can be dropped and the new text is read.
        engine->assets().unloadUnused();
        log::Capture cap;
        auto t = engine->assets().load<Template>("Refs/ref");
        ASSERT_TRUE(t);
        Node* made = t->instantiate(engine->scene());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(cap.count(log::Level::Error), 1u);
        EXPECT_TRUE(cap.contains("ref.json")) << cap.texts().front();
        EXPECT_TRUE(cap.contains(c.mentions)) << cap.texts().front();
        // The unresolved reference stays empty, and the field that the JSON does not mention is
        // empty as well, so both can be checked in either case.
        EXPECT_FALSE(made->getComponent<Probe>()->target);
        EXPECT_FALSE(made->getComponent<Probe>()->other);
        engine->scene().destroyImmediate(made);
    }
}

TEST_F(Templates, NumbersThatFitTheirFieldsLoad) {
    // Values at the edge of what is accepted: 3.0 counts as a whole number where 2.7 is refused,
    // the two integers are the limits of 32 bits, and -3.4e38 lies just inside the range of a
    // float.
    dir.write(
        "res/Good/numbers.json",
        R"({"name": "x", "position": [1e6, -2], "components": [{"type": "Probe", "count": 3.0, "gear": 1,
                  "numbers": [-2147483648, 2147483647], "speed": -3.4e38, "enabled": false}]})");
    log::Capture cap;
    auto t = engine->assets().load<Template>("Good/numbers");
    ASSERT_TRUE(t);
    Node* made = t->instantiate(engine->scene());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cap.count(log::Level::Error), 0u);
    Probe* p = made->getComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->gear, Probe::Gear::High);
    EXPECT_EQ(p->numbers, (std::vector<int>{INT32_MIN, INT32_MAX}));
    EXPECT_FLOAT_EQ(p->speed, -3.4e38f);
    EXPECT_FALSE(p->enabled());
}

TEST_F(Templates, SceneChangeDestroysTheOldSceneBeforeCreatingTheNew) {
    ASSERT_TRUE(engine->loadScene("First"));
    // A full frame lets the first scene start up, and the journal is cleared after it, so only
    // entries of the change remain.
    engine->frame(0);
    journal.clear();
    // Between frames the change happens inside the call: the journal is read right after it, with
    // no frame run.
    engine->loadScene("Second");
    // An ASSERT, because the next lines index the first three entries and a shorter journal would
    // be read past its end.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "first:disable");
    EXPECT_EQ(journal[1], "first:destroy");
    EXPECT_EQ(journal[2], "second:create");
    EXPECT_EQ(engine->sceneName(), "Second");
    Probe* p = engine->scene().find("B")->getComponent<Probe>();
    EXPECT_EQ(p->target.get(), engine->scene().find("C/D")) << "scene paths start at a root object";
}

TEST_F(Templates, LoadSceneTellsWhetherTheSceneLoaded) {
    struct Case {
        const char* scene;
        bool loads;
    };
    for (const Case& c : {Case{"Empty", true}, Case{"First", true}, Case{"Broken", false},
                          Case{"Torn", false}, Case{"Missing", false}}) {
        log::Capture cap;
        EXPECT_EQ(engine->loadScene(c.scene), c.loads) << c.scene;
        EXPECT_EQ(cap.count(log::Level::Error), c.loads ? 0u : 1u) << c.scene;
        // The name changes even when the load fails. That holds between frames; during a frame, a
        // scene that cannot be read leaves the old name in place.
        EXPECT_EQ(engine->sceneName(), c.scene);
    }
}

TEST_F(Templates, TheGeneratorMarkAtTheTopOfAFileIsIgnoredAndNotKept) {
    // The capture opens before the first load, so a warning about the mark at the top of the file
    // would be counted too.
    log::Capture cap;
    auto t = engine->assets().load<Template>("Marked/part");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->json().get("generator"), nullptr)
        << "a copy of the template that is saved must not claim the tool";
    ASSERT_NE(t->instantiate(engine->scene()), nullptr);
    EXPECT_TRUE(engine->loadScene("Marked"));
    ASSERT_NE(engine->scene().find("A/kid"), nullptr);
    // Only the top of a file carries the mark: on an object inside it, the key means nothing and says so.
    std::vector<std::string> warnings = cap.texts(log::Level::Warning);
    EXPECT_EQ(warnings.size(), 2u) << "one for the instantiation, one for the scene";
    for (const std::string& w : warnings)
        EXPECT_NE(w.find("\"part/kid\": unknown key \"generator\""), std::string::npos) << w;
    EXPECT_EQ(cap.count(log::Level::Error), 0u);
}

TEST_F(Templates, SceneChangeRequestedDuringAFrameHappensAtItsEnd) {
    class Switcher : public Component {
    public:
        void update() override { engine().loadScene("Second"); }
    };
    ASSERT_TRUE(engine->loadScene("First"));
    // The component that asks for the change belongs to the scene that will be destroyed, so the
    // change cannot happen while its update is still running.
    engine->scene().find("A")->addComponent<Switcher>();
    // Drops the hooks of the first load, leaving those of this one frame.
    journal.clear();
    engine->frame(0);
    EXPECT_EQ(engine->sceneName(), "Second");
    // Positions in the journal stand for order in time: the old scene gets its update, is then
    // destroyed, and only after that is the new one created.
    auto destroyed = std::find(journal.begin(), journal.end(), "first:destroy");
    auto created = std::find(journal.begin(), journal.end(), "second:create");
    EXPECT_LT(destroyed, created);
    EXPECT_LT(std::find(journal.begin(), journal.end(), "first:update"), destroyed);
}

TEST_F(Templates, AsyncLoadReportsProgressAndFinishesWhenPolled) {
    auto op = engine->assets().loadAsync<Template>("Bikes/bike");
    // Not done straight after the request, however fast the loader is: completion shows only once
    // the asset system is polled, here by waitAll.
    EXPECT_FALSE(op->done());
    engine->assets().waitAll();
    EXPECT_TRUE(op->done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    ASSERT_TRUE(op->asset());
    // The same pointer comes back, so a plain load shares the cache with the async one and does
    // not parse the file again.
    EXPECT_EQ(engine->assets().load<Template>("Bikes/bike"), op->asset()) << "cached after the load";
    // A load that fails says why, for a caller that shows it.
    dir.write("res/Bad/array.json", "[1, 2]");
    struct Case {
        const char* path;
        const char* why;
    } cases[] = {{"Bad/malformed", "malformed JSON: parse error at line 1"},
                 {"Bad/none", "not found"},
                 {"Bad/array", "a template must be one JSON object"}};
    for (const Case& c : cases) {
        log::Capture cap;
        auto bad = engine->assets().loadAsync<Template>(c.path);
        engine->assets().waitAll();
        EXPECT_TRUE(bad->done());
        EXPECT_EQ(bad->asset(), nullptr);
        // rfind with position 0 matches only at the very start, so the error must begin with this
        // text; what follows may vary.
        EXPECT_EQ(bad->error().rfind(c.why, 0), 0u) << c.path << ": " << bad->error();
        EXPECT_EQ(cap.count(log::Level::Error), 1u) << c.path;
    }
}

TEST_F(Templates, ObjectCountFollowsNestedTemplatesAndStopsPastTheLimit) {
    struct Case {
        const char* path;
        // Counting stops as soon as this number is passed, which keeps the cost of a huge template
        // small; a result of stopAbove + 1 therefore means "more than the limit".
        size_t stopAbove;
        size_t count;
    } cases[] = {
        {"Bikes/bike", 1000, 4},         // root, rider, waist and the nested wheel
        {"Bad/nestedMissing", 1000, 2},  // what cannot be found counts as one
        {"Bad/self", 1000, 2},           // so does a cycle, which the build refuses
        {"Parts/hundred", 1000, 101},    //
        {"Bad/multiply", 1000, 1001},    // 1,010,101 objects: counting stops past the limit
        {"Bad/multiply", 20000, 20001},  //
        {"Bikes/bike", 3, 4},            // one past the limit is the most it reports
    };
    for (const Case& c : cases) {
        auto t = engine->assets().load<Template>(c.path);
        // Loading succeeds even for files whose nested template is missing or leads back to
        // itself; those are refused when they are built.
        ASSERT_TRUE(t) << c.path;
        EXPECT_EQ(t->objectCount(engine->assets(), c.stopAbove), c.count) << c.path << " " << c.stopAbove;
    }
}

TEST_F(Templates, ABuildGivesUpBetweenItsObjectsWhenTheRunIsEnding) {
    std::string kids;
    // 2000 children are enough for the build to look at the cancel check a second time before it
    // is finished.
    for (int i = 0; i < 2000; ++i) kids += std::string(i ? "," : "") + R"({"name": "k"})";
    dir.write("res/Big/many.json", R"({"name": "many", "children": [)" + kids + "]}");
    auto t = engine->assets().load<Template>("Big/many");
    ASSERT_TRUE(t);
    int asked = 0;
    // Answers no the first time and yes the second. The counter also shows whether the build asks
    // again after it was told to stop.
    engine->setCancelCheck([&] { return ++asked >= 2; });  // the run ends between the first and second look
    log::Capture cap;
    std::string why;
    EXPECT_EQ(t->instantiate(engine->scene(), nullptr, &why), nullptr);
    EXPECT_EQ(asked, 2) << "asked every few hundred objects, and not again once it gave up";
    EXPECT_NE(why.find("stopped"), std::string::npos) << why;
    EXPECT_EQ(cap.count(log::Level::Error), 0u) << "the run's end is no error";
    engine->frame(0);
    EXPECT_TRUE(engine->scene().roots().empty()) << "nothing of the build stays";

    // The check refers to a local variable of this test, while the engine lives on until the
    // fixture is destroyed, so it has to be removed. The same template then builds in full, which
    // shows that the stopped build left it usable.
    engine->setCancelCheck(nullptr);
    Node* built = t->instantiate(engine->scene());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->childCount(), 2000u);
}

TEST_F(Templates, DeterministicEngineFinishesAsyncLoadsInTheFrameThatStartedThem) {
    // However slow the loader's thread is, a deterministic run sees the load end in the same frame.
    auto op = engine->assets().loadAsync<Template>("Bikes/bike");
    // The guarantee depends on this setting, so the test stops here if the fixture's engine does
    // not have it.
    ASSERT_TRUE(engine->config().deterministic);
    // A single frame and no waitAll: the frame itself has to wait for the load.
    engine->frame(0);
    EXPECT_TRUE(op->done());
    EXPECT_TRUE(op->asset());
}

TEST_F(Templates, UnloadUnusedDropsOnlyAssetsNobodyHolds) {
    engine->assets().unloadUnused();  // whatever the engine loaded for itself
    auto held = engine->assets().load<Template>("Bikes/bike");
    // The result is not kept, so nothing but the cache holds the wheel, and unloadUnused has
    // exactly one asset to drop.
    engine->assets().load<Template>("Parts/wheel");
    EXPECT_EQ(engine->assets().unloadUnused(), 1u);
    // Getting the same pointer back shows that the held bike was neither dropped nor loaded again.
    EXPECT_EQ(engine->assets().load<Template>("Bikes/bike"), held);
}

TEST_F(Templates, ButtonBindingCallsTheMethodByName) {
    Node* n = engine->scene().createNode("target");
    auto* p = n->addComponent<Probe>();
    p->label = "t";
    // The codec is called directly here, so the test supplies what it needs: a file name for
    // messages and a function that turns a path into a node.
    LoadContext ctx;
    ctx.file = "test";
    ctx.resolve = [&](std::string_view path) { return engine->scene().find(path); };
    Binding b;
    auto j = Json::parse(R"({"target": "target", "component": "Probe", "method": "poke"})");
    ASSERT_TRUE(Codec<Binding>::load(*j, b, ctx)) << ctx.error;
    // Adding the component may already have left entries; only the call made through the binding
    // should remain.
    journal.clear();
    b.invoke();
    EXPECT_EQ(journal, std::vector<std::string>{"t:poke"});
    auto wrong = Json::parse(R"({"target": "target", "component": "Probe", "method": "nope"})");
    // An unknown method is refused while loading, so the mistake shows up before anyone presses
    // the button.
    EXPECT_FALSE(Codec<Binding>::load(*wrong, b, ctx));
}

// A binding with the target "^" calls the nearest such component from the caller's object upward, the one of
// whatever object the button's template was built under, and says so when there is none.
TEST_F(Templates, AnUpwardBindingFindsItsComponentAboveTheButton) {
    // Both ancestors carry a Probe, so a search that began at the top would call "outer", while
    // one that climbs from the button meets "holder" first.
    Node* outer = engine->scene().createNode("outer");
    outer->addComponent<Probe>()->label = "outer";
    Node* holder = engine->scene().createNode("holder", outer);
    holder->addComponent<Probe>()->label = "holder";
    Node* button = engine->scene().createNode("button", holder);
    // A root with no Probe on it and nothing above it, so the upward search must come back empty.
    Node* alone = engine->scene().createNode("alone");
    LoadContext ctx;
    ctx.file = "test";
    ctx.resolve = [](std::string_view) -> Node* { return nullptr; };  // "^" is no path
    Binding b;
    auto j = Json::parse(R"({"target": "^", "component": "Probe", "method": "poke"})");
    ASSERT_TRUE(Codec<Binding>::load(*j, b, ctx)) << ctx.error;
    EXPECT_TRUE(b.above);
    journal.clear();
    b.invoke(*button);
    EXPECT_EQ(journal, std::vector<std::string>{"holder:poke"}) << "the nearest one";
    EXPECT_EQ(b.resolve(*button), holder->getComponent<Probe>());
    log::Capture cap;
    b.invoke(*alone);
    EXPECT_EQ(cap.count(log::Level::Error), 1u);
    // Still the one entry from the button: the failed call logs an error and calls nothing.
    EXPECT_EQ(journal.size(), 1u);
    SaveContext s;
    EXPECT_EQ(Codec<Binding>::save(b, s).get("target")->asString(), "^") << "saved as it was written";
}

TEST_F(Templates, SceneChangeAskedForDuringAFrameSaysWhetherItIsQueuedAndReportsAFailedBuild) {
    class Asker : public Component {
    public:
        std::string scene;
        bool* answer = nullptr;  // outlives the asker, which goes with its scene
        void update() override {
            // The answer goes out through the pointer because the asker may be gone by the end of
            // the frame, when the change takes place.
            if (!scene.empty()) *answer = engine().loadScene(scene);
            scene.clear();
        }
    };
    struct Case {
        const char* scene;
        bool queued;  // the answer in the frame
        bool loaded;  // after the frame
        const char* endsIn;
        const char* mentions;
    };
    // Torn and Missing are refused on the spot, so the first scene stays loaded under its name.
    // Broken parses and is queued; its build fails at the end of the frame, when the first scene
    // has already been given up, so its name stays with nothing loaded.
    for (const Case& c :
         {Case{"Second", true, true, "Second", nullptr},
          Case{"Torn", false, true, "First", "Torn.json: malformed JSON"},
          Case{"Missing", false, true, "First", "Scene \"Missing\" not found"},
          Case{"Broken", true, false, "Broken", "Broken.json: object \"A\": unknown component type"}}) {
        SCOPED_TRACE(c.scene);
        // Each case starts from a working first scene, since the one before may have ended in
        // "Second" or in the failed "Broken".
        ASSERT_TRUE(engine->loadScene("First"));
        auto* asker = engine->scene().createNode("asker")->addComponent<Asker>();
        // Starts as the opposite of what is expected, so an update that never ran would fail the
        // check.
        bool answer = !c.queued;
        asker->scene = c.scene;
        asker->answer = &answer;
        log::Capture cap;
        engine->frame(0);
        EXPECT_EQ(answer, c.queued);
        EXPECT_EQ(engine->sceneName(), c.endsIn);
        EXPECT_EQ(engine->sceneLoaded(), c.loaded);
        EXPECT_EQ(cap.count(log::Level::Error), c.mentions ? 1u : 0u);
        if (c.mentions) {
            EXPECT_TRUE(cap.contains(c.mentions)) << cap.texts().front();
        }
    }
}

// The registry is one shared instance that the other tests use as well, so a refused registration
// must leave the existing entry as it was.
TEST(ComponentRegistry, ASecondClassUnderATakenNameIsRefusedWithAnErrorLine) {
    class Impostor : public Component {};
    log::Capture cap;
    // The path is just text for the error line; it tells a maintainer which of the two classes to
    // rename.
    EXPECT_FALSE(ComponentRegistry::instance().add<Impostor>("Probe", "tests/core/Impostor.cpp"));
    ASSERT_EQ(cap.count(log::Level::Error), 1u);
    EXPECT_TRUE(cap.contains("tests/core/Impostor.cpp: component class name \"Probe\" is already taken"));
    EXPECT_TRUE(cap.contains("Probe.cpp")) << "names the first registration too: " << cap.texts().front();
    auto made = ComponentRegistry::instance().create("Probe");
    // Checks the dynamic type and not merely that something was made, because an Impostor would
    // also be a valid Component.
    EXPECT_NE(dynamic_cast<Probe*>(made.get()), nullptr) << "the first class keeps the name";
}

TEST_F(Templates, AFileCannotAskForMoreParticlesThanAnEmitterHolds) {
    // A huge rate fills the emitter at once and no further; a cycle far shorter than a frame still ends
    // each frame.
    for (const char* duration : {"5", "1e-30"}) {
        SCOPED_TRACE(duration);
        // The file asks for two billion particles that live 100 each, so none has expired by the
        // time they are counted and only the engine's own cap can hold the number down.
        dir.write("res/Fx/flood.json",
                  std::string(R"({"name": "flood", "components": [{"type": "ParticleSystem",
            "rateOverTime": 1e30, "maxParticles": 2000000000, "startLifetime": 100, "duration": )") +
                      duration + "}]}");
        // The path is the same for both durations, so the cached template has to go before the new
        // text is read.
        engine->assets().unloadUnused();
        auto t = engine->assets().load<Template>("Fx/flood");
        ASSERT_TRUE(t);
        Node* made = t->instantiate(engine->scene());
        ASSERT_NE(made, nullptr);
        engine->frame(0);
        auto* ps = made->getComponent<ParticleSystem>();
        EXPECT_GT(ps->particleCount(), 0);
        EXPECT_LE(ps->particleCount(), kMaxParticlesPerSystem);
        // Only the long cycle must fill the emitter exactly. For the tiny one it is enough that
        // there are some particles, no more than the cap.
        if (std::string(duration) == "5") {
            EXPECT_EQ(ps->particleCount(), kMaxParticlesPerSystem);
        }
        // A second frame on a full emitter must not push it over the cap.
        engine->frame(0);
        EXPECT_LE(ps->particleCount(), kMaxParticlesPerSystem);
        engine->scene().destroyImmediate(made);
    }
}

TEST_F(Templates, ATemplateMadeInCodeFromAnotherBuildsWhatItsJsonSays) {
    auto t = engine->assets().load<Template>("Marked/part");
    ASSERT_TRUE(t);
    // Works on a copy: the edits below must not reach the cached template, which other users of
    // Marked/part share.
    Json changed = t->json();
    changed["name"] = "copy";
    changed["components"] = Json::array({Json::object({{"type", "Probe"}, {"label", "made"}})});
    // The second argument takes the place of a file path: file() returns it and error lines begin
    // with it, as the "a list" case below shows.
    auto made = Template::fromJson(changed, "copy of Marked/part");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->file(), "copy of Marked/part");
    Node* n = made->instantiate(engine->scene());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name(), "copy");
    ASSERT_NE(n->getComponent<Probe>(), nullptr);
    EXPECT_EQ(n->getComponent<Probe>()->label, "made");
    EXPECT_NE(n->find("kid"), nullptr) << "the children came along";
    EXPECT_NE(t->instantiate(engine->scene())->name(), "copy") << "the original is untouched";
    log::Capture cap;
    // A list is refused with null and an error line, the same rule that loading a template from a
    // file follows.
    EXPECT_EQ(Template::fromJson(Json::array(), "a list"), nullptr);
    EXPECT_TRUE(cap.contains("a list: a template must be one JSON object"));
}
