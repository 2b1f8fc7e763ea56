// The per-frame walks visit the components whose class overrides the hook, in creation order, as a walk
// over every component would; the start pass starts what became live in creation order too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Probe.h"
#include "TestSupport.h"
#include "engine/core/Registry.h"

using namespace eng;
using test::Probe;

namespace {

// Where the hooks below write. The fixture points it at its own list in SetUp and clears it in
// TearDown, so a hook that runs while the engine is being destroyed writes nothing.
std::vector<std::string>* journal = nullptr;

void note(const std::string& s) {
    if (journal) journal->push_back(s);
}

/// Takes part in no walk.
class Quiet : public Component {};

/// Updates only.
class Updater : public Component {
public:
    std::string label;
    void onStart() override { note(label + ":start"); }
    void update() override { note(label + ":update"); }
};

/// Steps only, through its base.
class Stepper : public Component {
public:
    void physicsStep() override { note("step"); }
};
// Overrides nothing itself; the hook it inherits must still put it in the step walk.
class LateStepper : public Stepper {};

/// Draws in the GUI pass, with a private hook.
class Painter : public Component {
    void onGui() override { note("gui"); }
};

// Registered under their names, so that the registry can create them from a string and the test
// can check that this route finds the same walks.
class WalksQuiet : public Component {};
DR_COMPONENT(WalksQuiet);
class WalksUpdater : public Updater {};
DR_COMPONENT(WalksUpdater);

// These are checked while compiling, so a class sorted into the wrong walks stops the build before
// a test runs.
static_assert(walksOf<Quiet>() == 0);
static_assert(walksOf<Updater>() == Component::kUpdateWalk);
static_assert(walksOf<LateStepper>() == Component::kPhysicsStepWalk);
static_assert(walksOf<Painter>() == Component::kGuiWalk, "a hook it cannot name counts as overridden");
static_assert(walksOf<Probe>() ==
              (Component::kPhysicsStepWalk | Component::kUpdateWalk | Component::kGuiWalk));

// Members are destroyed in reverse order: the engine goes first, then the folder it was made with,
// then the list of entries.
struct Walks : ::testing::Test {
    std::vector<std::string> seen;
    test::TempDir dir;
    std::unique_ptr<Engine> engine = test::makeEngine(dir);
    Scene& scene() { return engine->scene(); }
    void SetUp() override { journal = &seen; }
    void TearDown() override { journal = nullptr; }
    // The label is set after the component is added. That is early enough because onStart waits
    // for the start pass of a later frame.
    Updater* updater(Node* n, const char* label) {
        auto* u = n->addComponent<Updater>();
        u->label = label;
        return u;
    }
};

// Covers the ways a component comes to be: added by type, handed over as a finished object, or
// created by name. Adding by type and creating by name give the exact walks; the finished object
// gets every walk although its class overrides none.
TEST_F(Walks, EachComponentTakesPartInTheWalksItsClassOverrides) {
    Node* n = scene().createNode("n");
    EXPECT_EQ(n->addComponent<Quiet>()->walks(), 0);
    EXPECT_EQ(n->addComponent<LateStepper>()->walks(), Component::kPhysicsStepWalk);
    EXPECT_EQ(n->addComponent(std::make_unique<Quiet>())->walks(), Component::kEveryWalk)
        << "handed over ready-made: every walk";
    auto& registry = ComponentRegistry::instance();
    EXPECT_EQ(registry.create("WalksQuiet")->walks(), 0);
    EXPECT_EQ(registry.create("WalksUpdater")->walks(), Component::kUpdateWalk);
    n->addComponent<Painter>();
    engine->frame(0);  // 1/60 s: no physics step yet
    EXPECT_EQ(seen, (std::vector<std::string>{"gui"}));
    seen.clear();
    // Two frames make 1/30 s, enough for one step of 0.02 s. The step comes before the GUI pass of
    // the same frame.
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"step", "gui"}));
}

// Updaters sit on the nodes 0, 3, 6 up to 39. Destroying the even nodes leaves 3, 9, 15, 21, 27,
// 33 and 39, which must keep their order, with the newly created one after them.
TEST_F(Walks, WalksKeepCreationOrderAmongQuietComponentsAndRemovals) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 40; ++i) {
        Node* n = scene().createNode("n" + std::to_string(i));
        n->addComponent<Quiet>();
        if (i % 3 == 0) updater(n, std::to_string(i).c_str());
        nodes.push_back(n);
    }
    engine->frame(0);
    for (int i = 0; i < 40; i += 2) scene().destroy(nodes[static_cast<size_t>(i)]);  // the lists compact
    engine->frame(0);
    seen.clear();
    updater(scene().createNode("last"), "last");
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"last:start", "3:update", "9:update", "15:update", "21:update",
                                              "27:update", "33:update", "39:update", "last:update"}));
}

// Starts follow the order of creation, not of activation, and all starts of a frame come before
// its first update.
TEST_F(Walks, ComponentsThatGoLiveTogetherStartInCreationOrder) {
    Node* a = scene().createNode("a");
    a->setActive(false);
    updater(a, "a");
    Node* b = scene().createNode("b");
    b->setActive(false);
    updater(b, "b");
    engine->frame(0);
    EXPECT_TRUE(seen.empty());
    b->setActive(true);  // the later one first
    a->setActive(true);
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
    // Disabled before its start, then enabled again frames later: it starts then.
    seen.clear();
    Updater* c = updater(scene().createNode("c"), "c");
    c->setEnabled(false);
    engine->frame(0);
    engine->frame(0);
    c->setEnabled(true);
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:update", "b:update", "a:update", "b:update", "c:start",
                                              "a:update", "b:update", "c:update"}));
}

/// Poses something for the picture.
class Poser : public Component {
public:
    void update() override { note("update"); }
    void beforeDraw() override { note("draw"); }
};

/// A module that draws the scene (a renderer without a window).
class DrawingModule : public EngineModule {
public:
    // Tells the engine that its frames are drawn, which is what makes beforeDraw run.
    bool drawsScene() const override { return true; }
    void render(Engine&) override { note("render"); }
};

TEST_F(Walks, BeforeDrawRunsInFramesThatAreDrawnJustBeforeTheyAre) {
    scene().createNode("rig")->addComponent<Poser>();
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"update"})) << "nothing draws: nothing is posed";
    seen.clear();
    engine->addModule(std::make_unique<DrawingModule>());
    engine->frame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "draw", "render"}));
}

}  // namespace

// The 30 paused frames are worth 25 steps. Three frames afterwards make 0.05 s, which is 2 steps,
// or 3 with the 1/75 s left from before the pause; a backlog would exceed that.
TEST_F(Walks, APausedSceneTakesNoStepsAndResumesWithoutABacklog) {
    scene().createNode("n")->addComponent<Stepper>();
    engine->frame(0);
    engine->frame(0);
    ASSERT_EQ(seen, (std::vector<std::string>{"step"}));
    const double clock = engine->time().fixedTime();
    seen.clear();
    scene().setStepsPaused(true);
    for (int i = 0; i < 30; ++i) engine->frame(0);  // half a second of frames
    EXPECT_TRUE(seen.empty()) << "no physicsStep while paused";
    EXPECT_EQ(engine->time().fixedTime(), clock) << "the physics clock stands still";
    scene().setStepsPaused(false);
    engine->frame(0);
    engine->frame(0);
    engine->frame(0);
    EXPECT_LE(seen.size(), 3u) << "the paused time is not made up for";
    EXPECT_GE(seen.size(), 1u);
}
