#include <gtest/gtest.h>

#include "Probe.h"
#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace eng;
using test::Probe;

namespace {

const char* kBike = R"({
  "name": "bike", "layer": "Bike", "position": [1, 2],
  "components": [{"type": "Probe", "label": "root", "target": "rider/waist", "other": "rider", "numbers": [1, 2]}],
  "children": [
    {"name": "rider", "rotation": 30, "components": [{"type": "Probe", "label": "rider", "target": ".", "speed": 2.5}],
     "children": [{"name": "waist", "active": false, "tag": "EditorOnly"}]},
    {"template": "Parts/wheel", "name": "rearWheel", "position": [-0.7, 0]}
  ]})";
const char* kWheel =
    R"({"name": "wheel", "components": [{"type": "Probe", "label": "wheel", "target": "."}]})";

struct Templates : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> journal;
    void SetUp() override {
        dir.write("res/Bikes/bike.json", kBike);
        dir.write("res/Parts/wheel.json", kWheel);
        dir.write("res/Bad/malformed.json", R"({"name": "x", "components": [)");
        dir.write("res/Bad/nestedMissing.json", R"({"name": "x", "children": [{"template": "Parts/none"}]})");
        dir.write("res/Bad/nestedBroken.json",
                  R"({"name": "x", "children": [{"template": "Bad/wrongType"}]})");
        dir.write("res/Bad/wrongType.json",
                  R"({"name": "x", "components": [{"type": "Probe", "speed": "fast"}]})");
        dir.write("res/Bad/unknownType.json",
                  R"({"name": "x", "children": [{"name": "y", "components": [{"type": "Nope"}]}]})");
        dir.write("res/Scenes/First.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "first"}]}]})");
        dir.write(
            "res/Scenes/Second.json",
            R"({"objects": [{"name": "B", "components": [{"type": "Probe", "label": "second", "target": "C/D"}]},
                                  {"name": "C", "children": [{"name": "D"}]}]})");
        dir.write("res/Scenes/Empty.json", R"({"objects": []})");
        dir.write("res/Scenes/Broken.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
        dir.write("res/Scenes/Torn.json", R"({"objects": [)");
        engine = test::makeEngine(dir, dir.path() / "res");
        Probe::journal = &journal;
    }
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
    EXPECT_FALSE(waist->activeSelf());
    EXPECT_EQ(waist->tag(), "EditorOnly");
    EXPECT_NEAR(bike->find("rider")->localEulerAngles().z, 30, 1e-3);
    Node* wheel = bike->find("rearWheel");
    ASSERT_NE(wheel, nullptr) << "a nested template takes the name given where it is placed";
    EXPECT_EQ(wheel->getComponent<Probe>()->target.get(), wheel)
        << "nested references are relative to its root";
    EXPECT_FLOAT_EQ(wheel->localPosition().x, -0.7f);
    // Every creation call comes after every field was loaded: labels are already the template's.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:create", "root:enable", "rider:create", "rider:enable",
                                                 "wheel:create", "wheel:enable"}));
}

TEST_F(Templates, BadFilesFailWithOneErrorLineAndLeaveNothingBehind) {
    struct Case {
        const char* path;
        const char* mentions;
    };
    for (const Case& c : {Case{"Bad/missing", "Bad/missing"}, Case{"Bad/malformed", "malformed.json"},
                          Case{"Bad/wrongType", "speed"}, Case{"Bad/unknownType", "Nope"},
                          Case{"Bad/nestedMissing", "Parts/none"}, Case{"Bad/nestedBroken", "speed"}}) {
        SCOPED_TRACE(c.path);
        log::Capture cap;
        Node* made = nullptr;
        if (auto t = engine->assets().load<Template>(c.path)) made = t->instantiate(engine->scene());
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(cap.count(log::Level::Error), 1u);
        EXPECT_TRUE(cap.contains(c.mentions)) << (cap.texts().empty() ? "" : cap.texts().front());
        engine->frame(0);
        EXPECT_TRUE(engine->scene().roots().empty());
        EXPECT_TRUE(journal.empty()) << "no hook runs for a failed load";
    }
}

TEST_F(Templates, SceneChangeDestroysTheOldSceneBeforeCreatingTheNew) {
    ASSERT_TRUE(engine->loadScene("First"));
    engine->frame(0);
    journal.clear();
    engine->loadScene("Second");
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
        EXPECT_EQ(engine->sceneName(), c.scene);
    }
}

TEST_F(Templates, SceneChangeRequestedDuringAFrameHappensAtItsEnd) {
    class Switcher : public Component {
    public:
        void update() override { engine().loadScene("Second"); }
    };
    ASSERT_TRUE(engine->loadScene("First"));
    engine->scene().find("A")->addComponent<Switcher>();
    journal.clear();
    engine->frame(0);
    EXPECT_EQ(engine->sceneName(), "Second");
    auto destroyed = std::find(journal.begin(), journal.end(), "first:destroy");
    auto created = std::find(journal.begin(), journal.end(), "second:create");
    EXPECT_LT(destroyed, created);
    EXPECT_LT(std::find(journal.begin(), journal.end(), "first:update"), destroyed);
}

TEST_F(Templates, AsyncLoadReportsProgressAndFinishesWhenPolled) {
    auto op = engine->assets().loadAsync<Template>("Bikes/bike");
    EXPECT_FALSE(op->done());
    engine->assets().waitAll();
    EXPECT_TRUE(op->done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    ASSERT_TRUE(op->asset());
    EXPECT_EQ(engine->assets().load<Template>("Bikes/bike"), op->asset()) << "cached after the load";
    log::Capture cap;
    auto bad = engine->assets().loadAsync<Template>("Bad/malformed");
    engine->assets().waitAll();
    EXPECT_TRUE(bad->done());
    EXPECT_EQ(bad->asset(), nullptr);
    EXPECT_TRUE(cap.contains("malformed"));
}

TEST_F(Templates, DeterministicEngineFinishesAsyncLoadsInTheFrameThatStartedThem) {
    // However slow the loader's thread is, a deterministic run sees the load end in the same frame.
    auto op = engine->assets().loadAsync<Template>("Bikes/bike");
    ASSERT_TRUE(engine->config().deterministic);
    engine->frame(0);
    EXPECT_TRUE(op->done());
    EXPECT_TRUE(op->asset());
}

TEST_F(Templates, UnloadUnusedDropsOnlyAssetsNobodyHolds) {
    engine->assets().unloadUnused();  // whatever the engine loaded for itself
    auto held = engine->assets().load<Template>("Bikes/bike");
    engine->assets().load<Template>("Parts/wheel");
    EXPECT_EQ(engine->assets().unloadUnused(), 1u);
    EXPECT_EQ(engine->assets().load<Template>("Bikes/bike"), held);
}

TEST_F(Templates, ButtonBindingCallsTheMethodByName) {
    Node* n = engine->scene().createNode("target");
    auto* p = n->addComponent<Probe>();
    p->label = "t";
    LoadContext ctx;
    ctx.file = "test";
    ctx.resolve = [&](std::string_view path) { return engine->scene().find(path); };
    Binding b;
    auto j = Json::parse(R"({"target": "target", "component": "Probe", "method": "poke"})");
    ASSERT_TRUE(Codec<Binding>::load(*j, b, ctx)) << ctx.error;
    journal.clear();
    b.invoke();
    EXPECT_EQ(journal, std::vector<std::string>{"t:poke"});
    auto wrong = Json::parse(R"({"target": "target", "component": "Probe", "method": "nope"})");
    EXPECT_FALSE(Codec<Binding>::load(*wrong, b, ctx));
}
