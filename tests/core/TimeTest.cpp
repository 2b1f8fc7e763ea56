/*
 * Checks the engine's clock by running frames and counting what comes out: physics steps of 0.02
 * s, frame and step times, and the frames in which coroutines resume. The first tests drive a bare
 * Time; the later ones run a whole engine through frame(), with small components that record the
 * clock or count steps from inside their hooks. Those frames are asked for with 0 and still
 * advance the clock by the target rate, so exact counts can be expected. The accumulator holds
 * time not yet spent on steps and must be empty when a loaded scene begins.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace eng;

TEST(Time, AccumulatorRunsWholeStepsAndCapsTheCatchUp) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;  // in total over the frames
    };
    // A step is 0.02 s, so ten frames of 0.01 s make 5 steps and 120 frames of 1/120 s make 50.
    // The single frame of 0.2 s has room for 10 but yields 5.
    for (const Case& c : {Case{0.01f, 10, 5}, Case{0.02f, 5, 5}, Case{1.0f / 120, 120, 50},
                          Case{0.05f, 4, 10}, Case{0.2f, 1, 5}, Case{0.0f, 3, 0}}) {
        Time t;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += t.beginFrame(c.frame);
        EXPECT_EQ(steps, c.expectedSteps) << c.frame << " s x " << c.frames;
        // Holds after the capped frame too: the time cut off is dropped, not kept for later
        // frames.
        EXPECT_LT(t.accumulator(), t.fixedDeltaTime() + 1e-6);
    }
}

TEST(Time, DeterministicModeIgnoresTheMeasuredTime) {
    Time t;
    t.setDeterministic(true);
    t.setTargetFrameRate(120);
    for (int i = 0; i < 120; ++i) t.beginFrame(5.0f);
    EXPECT_NEAR(t.time(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 120);
}

TEST(Time, PhysicsClockAdvancesByStepsAndDeltaTimeIsTheStepInside) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    struct Watch : Component {
        float stepDelta = 0;
        double lastFixed = -1;
        void physicsStep() override {
            stepDelta = engine().time().deltaTime();
            lastFixed = engine().time().fixedTime();
        }
    };
    auto* w = engine->scene().createNode("w")->addComponent<Watch>();
    // One second holds 50 steps. The last one runs from 0.98 to 1.0, hence the two clock values
    // below.
    for (int i = 0; i < 60; ++i) engine->frame(0);  // one second at 60 fps
    EXPECT_FLOAT_EQ(w->stepDelta, 0.02f);
    EXPECT_NEAR(engine->time().fixedTime(), 1.0, 1e-6);
    EXPECT_NEAR(w->lastFixed, 0.98, 1e-6) << "the clock reads the start of the running step";
}

namespace {
class Stepper : public Component {
public:
    std::vector<std::string> log;
    void onStart() override { startCoroutine(run()); }
    Task run() {
        log.push_back("begin@" + std::to_string(engine().time().frameCount()));
        co_await nextFrame();
        log.push_back("next@" + std::to_string(engine().time().frameCount()));
        co_await waitSeconds(0.5f);
        log.push_back("half@" + std::to_string(engine().time().frameCount()));
    }
};
}  // namespace

TEST(Coroutines, WaitForTheNextFrameAndForSeconds) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    auto* s = engine->scene().createNode("s")->addComponent<Stepper>();
    for (int i = 0; i < 40; ++i) engine->frame(0);
    // Starts in frame 1, resumes after frame 2's updates, then 0.5 s (30 frames) later: frame 32.
    EXPECT_EQ(s->log, (std::vector<std::string>{"begin@1", "next@2", "half@32"}));
}

TEST(Coroutines, EndWithTheirObject) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    Node* n = engine->scene().createNode("s");
    auto* s = n->addComponent<Stepper>();
    engine->frame(0);
    n->setActive(false);
    // The coroutine is waiting for frame 2 here; forty frames would reach both later log entries
    // if it still ran.
    for (int i = 0; i < 40; ++i) engine->frame(0);
    EXPECT_EQ(s->log, std::vector<std::string>{"begin@1"});
}

namespace {
class StepCounter : public Component {
public:
    int steps = 0;
    void physicsStep() override { ++steps; }
};

/// The physics steps of each of the first frames of the scene "BoxDrop" at 120 frames per second.
std::vector<int> stepsAfterLoad(Engine& e, int frames) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(e.loadScene("BoxDrop"));
    auto* counter = e.scene().createNode("counter")->addComponent<StepCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < frames; ++i) {
        const int before = counter->steps;
        e.frame(0);
        perFrame.push_back(counter->steps - before);
    }
    return perFrame;
}
}  // namespace

// At 120 frames a second a step falls due every 2.4 frames: from an empty accumulator in frames 3,
// 5, 8, 10 and 12. One frame left over would bring them forward to 2, 4, 7, 9 and 11, so the
// per-frame counts would differ.
TEST(Time, ASceneStartsWithAnEmptyAccumulatorHoweverItWasReached) {
    test::TempDir dir;
    auto fresh = test::makeEngine(dir);
    fresh->time().setTargetFrameRate(120);
    const std::vector<int> first = stepsAfterLoad(*fresh, 12);

    for (int leftOver = 1; leftOver <= 2; ++leftOver) {  // 1/120 s and 2/120 s left in the accumulator
        test::TempDir dir2;
        auto again = test::makeEngine(dir2);
        again->time().setTargetFrameRate(120);
        for (int i = 0; i < leftOver; ++i) again->frame(0);
        ASSERT_GT(again->time().accumulator(), 0);
        EXPECT_EQ(stepsAfterLoad(*again, 12), first) << leftOver << " frames before the load";
    }
    fresh->frame(0);  // 13 frames: 1/120 s left over
    ASSERT_GT(fresh->time().accumulator(), 0);
    EXPECT_EQ(stepsAfterLoad(*fresh, 12), first) << "a second load in the same engine";
}
