/*
 * Drives a real engine frame by frame with frame(0) and checks what the scene did, mostly by
 * comparing a text journal with the exact order expected. Probe components append "label:hook"
 * entries to the fixture's vector through one static pointer, so calls from different objects land
 * in a single sequence. Tests clear the journal just before the action they look at, then run
 * frames, since destruction, starts and physics steps happen inside a frame. Small helper
 * components and a scene extension create or destroy objects from within hooks, where the order
 * matters most.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "Probe.h"
#include "TestSupport.h"
#include "engine/core/Log.h"

using namespace eng;
using test::Probe;

namespace {

// Members are destroyed in reverse order, so the engine goes first, while its folder and the
// journal still exist.
struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal;
    test::TempDir dir;
    std::unique_ptr<Engine> engine = test::makeEngine(dir);
    Scene& scene() { return engine->scene(); }
    void SetUp() override { Probe::journal = &journal; }
    // Runs before the engine member is destroyed, so probes that die with the engine find a null
    // pointer and write nothing.
    void TearDown() override { Probe::journal = nullptr; }
    // The label is set after addComponent returns. On an active object create and enable have
    // already been noted as "probe:..."; on an inactive one they come later and carry the label.
    Probe* probe(Node* n, const char* label) {
        auto* p = n->addComponent<Probe>();
        p->label = label;
        return p;
    }
};

/// Spawns a new object with a probe from inside its own update.
class Spawner : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void update() override {
        // Without this guard every update would add another child.
        if (spawned) return;
        spawned = true;
        // Creation and enabling run inside addComponent, under the default label; only the later
        // hooks are noted as "late".
        auto* p = scene().createNode("child")->addComponent<Probe>();
        p->label = "late";
    }
};

}  // namespace

TEST_F(Lifecycle, HooksRunInOrderOverFramesAndDestruction) {
    Node* n = scene().createNode("a");
    n->addComponent<Probe>();
    // Drops the creation entries of "a", so that only those of "b" are compared.
    journal.clear();
    Node* m = scene().createNode("b");
    Probe* p = m->addComponent<Probe>();  // an active object: creation calls run at once
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:create", "probe:enable"}));

    journal.clear();
    p->label = "b";
    n->getComponent<Probe>()->label = "a";
    engine->frame(0);  // deterministic: 1/60 s, no physics step yet (0.0167 < 0.02)
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:gui", "b:gui"}));

    journal.clear();
    // Two frames make 2/60 = 0.0333 s, which holds one step of 0.02 and leaves 0.0133.
    engine->frame(0);  // accumulator passes 0.02: one step before the updates
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:step", "b:step", "a:update", "b:update", "a:gui", "b:gui"}));

    journal.clear();
    // Toggling the object or the component repeats only enable and disable; create and start are
    // not run again.
    m->setActive(false);
    m->setActive(true);
    p->setEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:disable", "b:enable", "b:disable"}));

    journal.clear();
    scene().destroy(n);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    engine->frame(0);
    // Only the last two entries are compared, because the frame can note other hooks before it
    // reaches the destruction.
    EXPECT_EQ(journal.back(), "a:destroy");
    EXPECT_EQ(journal[journal.size() - 2], "a:disable");
}

TEST_F(Lifecycle, InactiveObjectDefersCreationUntilActivated) {
    Node* parent = scene().createNode("parent");
    parent->setActive(false);
    Node* child = scene().createNode("child", parent);
    // The probe sits under an inactive parent, so its creation is held back and the label "c" is
    // in place when onCreate finally runs.
    probe(child, "c");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The search passes over inactive objects unless its argument is true.
    EXPECT_EQ(parent->getComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(parent->getComponentInChildren<Probe>(true), nullptr);
    parent->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable"}));
    EXPECT_EQ(child->getComponentInParent<Probe>(), child->getComponent<Probe>());
}

TEST_F(Lifecycle, ObjectsCreatedDuringAWalkActFromTheNextOne) {
    scene().createNode("spawner")->addComponent<Spawner>();
    engine->frame(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:create", "probe:enable"}));
    journal.clear();
    engine->frame(0);
    // The second frame also holds a physics step, and the start still comes ahead of it.
    EXPECT_EQ(journal.front(), "late:start");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "late:update"), journal.end());
}

TEST_F(Lifecycle, WeakReferencesReadNoneOnceTheObjectIsGone) {
    Node* n = scene().createNode("doomed");
    Node* kid = scene().createNode("kid", n);
    Probe* p = probe(kid, "k");
    // The kid is never destroyed by name: it goes with its parent, and its reference and its
    // component's must clear too.
    Ref<Node> rn(n), rk(kid);
    Ref<Probe> rp(p);
    scene().destroy(n);
    EXPECT_TRUE(rn && rk && rp) << "alive until the end of the frame";
    // The raw pointer may be used here only because the object lives until the frame ends; after
    // frame() just the Refs are asked.
    EXPECT_TRUE(n->destroying());
    engine->frame(0);
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rk);
    EXPECT_FALSE(rp);
    EXPECT_EQ(scene().find("doomed"), nullptr);
}

TEST_F(Lifecycle, DelayedDestructionWaitsForGameTime) {
    Node* n = scene().createNode("prop");
    Ref<Node> r(n);
    scene().destroy(n, 0.5f);
    for (int i = 0; i < 29; ++i) engine->frame(0);  // 29/60 s < 0.5 s
    EXPECT_TRUE(r);
    // Thirty frames add up to 0.5 s, where float rounding may fall on either side, so a 31st
    // (0.517 s) makes the outcome certain.
    engine->frame(0);
    engine->frame(0);
    EXPECT_FALSE(r);
}

TEST_F(Lifecycle, HierarchyTransformsAndPaths) {
    Node* a = scene().createNode("a");
    Node* b = scene().createNode("b", a);
    a->setPosition({10, 0, 0});
    a->setEulerAngles({0, 0, 90});
    a->setLocalScale({2, 2, 1});
    b->setLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees to (0, 2, 0), then moved
    // by 10 along x to (10, 2, 0).
    Vec3 w = b->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(b->eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(b->path(), "a/b");
    EXPECT_EQ(scene().find("a/b"), b);
    Vec3 back = b->inverseTransformPoint(w);
    EXPECT_NEAR(back.x, 0, 1e-4);
    b->setParent(nullptr, true);  // keeps the world pose
    EXPECT_NEAR(b->position().x, 10, 1e-4);
    EXPECT_NEAR(b->position().y, 2, 1e-4);
    // Without the parent, its scale of 2 has to move into the object's own local scale for the
    // world pose to stay.
    EXPECT_NEAR(b->localScale().x, 2, 1e-4);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(scene().roots().size(), 2u);
}

TEST_F(Lifecycle, ADescendantIsFoundByNameDepthFirstInChildOrder) {
    //   root
    //     first
    //       exhaust    <- found: a child's subtree is searched before its next sibling
    //     exhaust
    //     last
    //       wheel
    Node* root = scene().createNode("root");
    Node* first = scene().createNode("first", root);
    Node* deep = scene().createNode("exhaust", first);
    // This one is nearer to the root, so a breadth-first search would return it instead of the
    // deeper one.
    scene().createNode("exhaust", root);
    Node* last = scene().createNode("last", root);
    Node* wheel = scene().createNode("wheel", last);
    EXPECT_EQ(root->findDescendant("exhaust"), deep);
    EXPECT_EQ(root->findDescendant("wheel"), wheel);
    EXPECT_EQ(root->findDescendant("first"), first);
    EXPECT_EQ(root->findDescendant("root"), nullptr) << "the object's own name is not compared";
    EXPECT_EQ(root->findDescendant("Exhaust"), nullptr) << "names match exactly";
    EXPECT_EQ(first->findDescendant("wheel"), nullptr) << "only below the object asked";
}

// The mask 0b101000 has bits 3 and 5 set, so layer 5 is in and layer 4 is not. Layer 31 tests the
// top bit, both alone and as the only one missing.
TEST(LayerMask, ALayerIsInAMaskWhenItsBitIsSet) {
    struct Row {
        int layer;
        uint32_t mask;
        bool in;
    } rows[] = {{0, 1, true},
                {0, 2, false},
                {1, 2, true},
                {5, 0b101000, true},
                {4, 0b101000, false},
                {31, 0x80000000u, true},
                {31, 0x7fffffffu, false},
                {3, 0, false}};
    for (const Row& r : rows)
        EXPECT_EQ(LayerTable::inMask(r.layer, r.mask), r.in) << r.layer << " " << r.mask;
}

namespace {

/// Destroys its partner when it is destroyed itself: a bike takes its rider, the rider its effects.
class TakesAlong : public Component {
public:
    Ref<Node> partner;
    // Runs while the scene is already destroying this object, so the partner is added to the work
    // in progress.
    void onDestroy() override { scene().destroy(partner.get()); }
};

}  // namespace

// Destroying the bike asks for the rider, whose own onDestroy asks for the effects, so one pass
// over the objects queued at the start would not be enough.
TEST_F(Lifecycle, AnObjectDestroyedFromOnDestroyIsGoneAtTheEndOfTheSameFrame) {
    Node* bike = scene().createNode("bike");
    Node* rider = scene().createNode("rider");
    Node* effects = scene().createNode("effects");
    bike->addComponent<TakesAlong>()->partner.reset(rider);
    rider->addComponent<TakesAlong>()->partner.reset(effects);
    probe(rider, "rider");
    probe(effects, "effects");
    engine->frame(0);
    journal.clear();
    scene().destroy(bike);
    engine->frame(0);
    EXPECT_EQ(scene().find("rider"), nullptr);
    EXPECT_EQ(scene().find("effects"), nullptr);
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "effects:destroy"), 1);
    journal.clear();
    engine->frame(0);
    // The message is evaluated only when the check fails, and then the journal has a front entry.
    EXPECT_TRUE(journal.empty()) << "nothing of the chain lives on into the next frame: " << journal.front();
}

// A destroyed object's whole hierarchy goes bottom-up, as deactivation does: the children's components
// (each child's own children first) are disabled and destroyed before their parent's, and on one object
// in the order they were added.
TEST_F(Lifecycle, DestroyingAParentDestroysItsChildrenFirst) {
    Node* bike = scene().createNode("bike");
    Node* rider = scene().createNode("rider", bike);
    Node* waist = scene().createNode("waist", rider);
    Node* wheel = scene().createNode("wheel", bike);
    probe(bike, "bike");
    // A second probe on the same object shows the order among components: both hooks of the first
    // run before those of the second.
    probe(bike, "bike2");
    probe(rider, "rider");
    probe(waist, "waist");
    probe(wheel, "wheel");
    engine->frame(0);
    journal.clear();
    scene().destroy(bike);
    engine->frame(0);
    std::vector<std::string> ends;
    // The frame may also note steps, updates and gui calls; only the ending hooks are kept for the
    // comparison.
    for (auto& j : journal)
        if (j.ends_with(":destroy") || j.ends_with(":disable")) ends.push_back(j);
    EXPECT_EQ(ends, (std::vector<std::string>{
                        "waist:disable", "waist:destroy", "rider:disable", "rider:destroy", "wheel:disable",
                        "wheel:destroy", "bike:disable", "bike:destroy", "bike2:disable", "bike2:destroy"}));
}

TEST_F(Lifecycle, ManyRootsDestroyedInOneFrameEachRunTheirHooksOnceAndTheRestKeepTheirOrder) {
    std::vector<Node*> roots;
    for (int i = 0; i < 2000; ++i) {
        roots.push_back(scene().createNode("n" + std::to_string(i)));
        probe(scene().createNode("kid", roots.back()), "k");
    }
    engine->frame(0);
    journal.clear();
    // Takes every even root, leaving 1000 odd ones between the gaps, so the removal has to close
    // the gaps without reordering.
    for (int i = 0; i < 2000; i += 2) scene().destroy(roots[static_cast<size_t>(i)]);
    scene().destroy(roots[0]);  // twice: still once
    engine->frame(0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "k:destroy"), 1000);
    auto left = scene().roots();
    ASSERT_EQ(left.size(), 1000u);
    for (size_t i = 0; i < left.size(); ++i) {
        // The i-th survivor is number 2i + 1: n1, n3, up to n1999.
        EXPECT_EQ(left[i]->name(), "n" + std::to_string(2 * i + 1));
        EXPECT_EQ(left[i]->childCount(), 1);
    }
    EXPECT_EQ(scene().componentCount(), 1000u);
    // Clearing needs no frame: the remaining 1000 probes are destroyed by the time it returns,
    // which brings the count to 2000.
    scene().clear();
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "k:destroy"), 2000);
}

namespace {

// With 0 frames no co_await is reached and the first run throws; with 2 the exception comes after
// two suspensions.
Task failsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    throw std::runtime_error("flat tyre");
}

}  // namespace

TEST_F(Lifecycle, ACoroutineThatThrowsIsReportedWithItsOwnerOnce) {
    for (int frames : {0, 2}) {
        SCOPED_TRACE(frames);
        Node* rider = scene().createNode("rider", scene().createNode("bike"));
        Probe* p = probe(rider, "rider");
        // Set up before the coroutine starts, so that an error reported during startCoroutine is
        // captured as well.
        log::Capture cap;
        p->startCoroutine(failsAfter(frames));
        // Five frames go well past the throw, so a coroutine reported again on later frames would
        // raise the count above one.
        for (int i = 0; i < 5; ++i) engine->frame(0);
        ASSERT_EQ(cap.count(log::Level::Error), 1u);
        EXPECT_TRUE(cap.contains("Probe on \"bike/rider\"")) << cap.texts().front();
        EXPECT_TRUE(cap.contains("flat tyre")) << cap.texts().front();
        scene().clear();
    }
}

namespace {

/// Notes each step's edges, and makes a probe in the first step's beforeFixedStep.
class StepEdges : public SceneExtension {
public:
    explicit StepEdges(Scene&) {}
    // Must be set before the next step, as both hooks use it without a null check.
    std::vector<std::string>* journal = nullptr;
    bool spawned = false;
    void beforeFixedStep(Scene& s, float) override {
        journal->push_back("before");
        if (spawned) return;
        spawned = true;
        s.createNode("made")->addComponent<Probe>()->label = "made";
    }
    void fixedStep(Scene&, float) override { journal->push_back("after"); }
};

}  // namespace

TEST_F(Lifecycle, WhatAStepsFirstHookMakesActsInThatStep) {
    probe(scene().createNode("old"), "old");
    engine->frame(0);
    journal.clear();
    // One frame has already put 0.0167 s in the accumulator, so the next passes 0.02 and steps
    // before its updates; "before" is therefore the first entry. The old probe has started by now,
    // so its start is absent from the list.
    auto& edges = scene().extension<StepEdges>();
    edges.journal = &journal;
    while (std::find(journal.begin(), journal.end(), "after") == journal.end()) engine->frame(0);
    // The + 1 keeps "after" itself and cuts off the updates and gui calls that follow the step.
    std::vector<std::string> step(journal.begin(), std::find(journal.begin(), journal.end(), "after") + 1);
    // (The probe is made with its default label, named "made" only after its onCreate and onEnable.)
    EXPECT_EQ(step, (std::vector<std::string>{"before", "probe:create", "probe:enable", "made:start",
                                              "old:step", "made:step", "after"}))
        << "made before the walk, it starts and steps with the others";
}
