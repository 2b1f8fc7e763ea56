// The bike's assembly, control input, engine model and observers, with the numbers they are worked out from.
#include "BikeFixture.h"

#include <cmath>
#include <limits>

#include "bike/MotoObserver.h"
#include "engine/core/Files.h"

using namespace bike_test;
using eng::Vec2;

namespace {

/// A bare MotoControl on an object of its own (no template), for the engine model.
struct Model : BikeTest {
    // Each call makes a node with its own component, so one test can hold several independent
    // models. The torque curve is flat at 1, so torque does not depend on the revs in tests that
    // keep it.
    MotoControl& bare() {
        eng::Node* n = scene().createNode("bare");
        MotoControl* m = n->addComponent<MotoControl>();
        // InitFunction is not run here, so the overall ratios are multiplied out by hand, the same
        // product that the assembly test checks.
        for (size_t i = 0; i < 5; ++i) m->gearRatios[i] = m->GearRatios[i] * m->CTR * m->ClutchTR;
        m->powerCurve = eng::AnimationCurve::constant(1);
        return *m;
    }
};

}  // namespace

TEST_F(BikeTest, AssemblyScalesTheWheelAndMultipliesTheRatios) {
    ground();
    MotoControl* m = spawn();
    ASSERT_TRUE(m);
    // The tuning is changed before InitFunction because assembly reads it then. A WheelSize of 10
    // comes out as 0.5, a scale of 0.05.
    m->WheelSize = 10;
    m->GearRatios = {0.15f, 0.2f, 0.25f, 0.35f, 0.45f};
    m->CTR = 0.2f;
    m->ClutchTR = 0.5f;
    ASSERT_TRUE(m->InitFunction(*game_));
    EXPECT_FLOAT_EQ(m->WheelSize, 0.5f);
    // Each entry is ratio * CTR * ClutchTR. For first gear that is 0.15 * 0.2 * 0.5 = 0.015, and
    // for fifth 0.45 * 0.1 = 0.045.
    const float expected[] = {0.015f, 0.02f, 0.025f, 0.035f, 0.045f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(m->gearRatios[static_cast<size_t>(i)], expected[i]) << i;
    // Parts, the rider's link, the exhaust running and the clods stopped.
    EXPECT_TRUE(m->carBody && m->rearWheel && m->frontWheel && m->centerT && m->wheelHJ && m->FwheelHJ);
    EXPECT_TRUE(m->phy2D && m->driver && m->motoAudioSoure && m->backSplash && m->frontSplash);
    EXPECT_EQ(m->driver->control.get(), control_);
    EXPECT_TRUE(m->exhaustEffect->isEmitting());
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    // 0.7 is the base of the pitch formula that the frame step later adds the revs to.
    EXPECT_FLOAT_EQ(m->motoAudioSoure->pitch, 0.7f);
    EXPECT_FLOAT_EQ(m->jointHJMotor.maxMotorTorque, m->TorqueMax * 100);
    EXPECT_TRUE(m->wheelHJ->useMotor && m->FwheelHJ->useMotor);
}

TEST_F(BikeTest, ControlFunctionStepsTheThrottleAccumulatesTheClutchAndSetsBrakes) {
    MotoControl* m = spawn();
    ASSERT_TRUE(m);
    // The arguments are lean x and y, throttle, rear brake, front brake, clutch and gear. For the
    // throttle just the sign counts: 0.001 and 50 both add 10, and 0 leaves it alone.
    m->ControlFunction(0, 0, 0.001f, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(m->Throttle, 10);
    m->ControlFunction(0, 0, 50, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(m->Throttle, 20);
    m->ControlFunction(0, 0, 0, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(m->Throttle, 20);
    // Eleven more steps from 20 would make 130, so this shows the upper limit of 100.
    for (int i = 0; i < 11; ++i) m->ControlFunction(0, 0, 1, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(m->Throttle, 100);
    m->Throttle = 5;
    // A step down from 5 would give -5, and the throttle is held at 0.
    m->ControlFunction(0, 0, -3, 0, 0, 0, -1);
    EXPECT_FLOAT_EQ(m->Throttle, 0);

    // The clutch adds up what it is given: three times 0.3 is 0.9, and the fourth call would reach
    // 1.2 but stops at 1.
    for (int i = 0; i < 3; ++i) m->ControlFunction(0, 0, 0, 0, 0, 0.3f, -1);
    EXPECT_NEAR(m->Clutch, 0.9f, 1e-6);
    m->ControlFunction(0, 0, 0, 0, 0, 0.3f, -1);
    EXPECT_FLOAT_EQ(m->Clutch, 1);

    // Brakes are clamped to 0..1, so 1.7 becomes 1 and -0.5 becomes 0. The lean values pass
    // through unchanged, negative ones too.
    m->ControlFunction(0.4f, -0.2f, 0, 1.7f, -0.5f, 0, 3);
    EXPECT_EQ(m->Gear, 3);
    EXPECT_FLOAT_EQ(m->BBrake, 1);
    EXPECT_FLOAT_EQ(m->FBrake, 0);
    EXPECT_FLOAT_EQ(m->mouseX, 0.4f);
    EXPECT_FLOAT_EQ(m->mouseY, -0.2f);
    // Gear -1 means no change, so third stays in. The rear brake was 1 before this call; adding
    // would have left it at 1 instead of 0.5.
    m->ControlFunction(0, 0, 0, 0.5f, 0.5f, 0, -1);
    EXPECT_EQ(m->Gear, 3);
    EXPECT_FLOAT_EQ(m->BBrake, 0.5f);  // set, not accumulated
    // The capture starts just before the bad gear, so the single warning counted below belongs to
    // that call.
    eng::log::Capture cap;
    m->ControlFunction(0, 0, 0, 0, 0, 0, 9);  // beyond the ratio tables: kept
    EXPECT_EQ(m->Gear, 3);
    EXPECT_EQ(cap.count(eng::log::Level::Warning), 1u);
}

TEST_F(BikeTest, DescendantSearchTakesTheFirstMatchDepthFirst) {
    eng::Node* root = scene().createNode("root");
    eng::Node* first = scene().createNode("first", root);
    eng::Node* deep = scene().createNode("exhaust", first);
    // This second match sits nearer the root but comes after the branch of `first`. A
    // breadth-first search would return it instead of `deep`.
    scene().createNode("exhaust", root);
    eng::Node* res = nullptr;
    MotoControl::getChidInMyChildNode("exhaust", root, res);
    EXPECT_EQ(res, deep);

    // The result variable starts out non-null here, to tell "left alone" from "set to null" when
    // there is no start node. A caller must therefore set it to null before a search.
    eng::Node* untouched = first;
    MotoControl::getChidInMyChildNode("exhaust", nullptr, untouched);
    EXPECT_EQ(untouched, first);
    eng::Node* none = nullptr;
    MotoControl::getChidInMyChildNode("nothing", root, none);
    EXPECT_EQ(none, nullptr);
    MotoControl::getChidInMyChildNode("root", root, none);  // the start's own name is never compared
    EXPECT_EQ(none, nullptr);
}

TEST_F(BikeTest, LayerMaskMembership) {
    eng::Node* n = scene().createNode("n");
    n->setLayer(0);
    // A mask has one bit per layer number: layer 0 is bit value 1, and bit value 2 stands for
    // layer 1.
    EXPECT_TRUE(MotoControl::IsInLayerMask(*n, 1));
    EXPECT_FALSE(MotoControl::IsInLayerMask(*n, 2));
    n->setLayer(layer("地形"));
    // With several layers in the mask, belonging to one of them is enough.
    EXPECT_TRUE(MotoControl::IsInLayerMask(*n, engine().layers().mask({"场景物体", "地形"})));
    EXPECT_FALSE(MotoControl::IsInLayerMask(*n, engine().layers().mask({"water"})));
}

TEST_F(Model, IdleTargetAndNeutral) {
    MotoControl& m = bare();
    // A MaxRPM of zero is replaced by 7500 during the update, which the checks below rely on.
    m.MaxRPM = 0;
    m.Gear = 0;
    // The arguments are the throttle from 0 to 100 and the gear. In neutral the engine takes its
    // target in one step, 750 with the throttle shut and 7500 fully open, and the wheel gets
    // neither torque nor revs.
    m.UpdateRPM(0, 0);
    EXPECT_EQ(m.MaxRPM, 7500);
    EXPECT_FLOAT_EQ(m.rpmEngine, 750);
    EXPECT_FLOAT_EQ(m.Torque, 0);
    EXPECT_FLOAT_EQ(m.rpmTire, 0);
    m.UpdateRPM(100, 0);
    EXPECT_FLOAT_EQ(m.rpmEngine, 7500);
}

TEST_F(Model, DisengagedClutchClosesATenthOfTheGapPerStep) {
    MotoControl& m = bare();
    m.rpmEngine = 1000;
    m.Clutch = 0;
    m.UpdateRPM(100, 1);  // step 0.02 s: 5 * 0.02 = 0.1
    // The gap is 6500, a tenth of it is 650, so the engine reaches 1650 after one step.
    EXPECT_NEAR(m.rpmEngine, 1000 + (7500 - 1000) * 0.1f, 0.01);
    EXPECT_FLOAT_EQ(m.conductRpmEngine, 0);
    EXPECT_FLOAT_EQ(m.rpmTire, 0);
    EXPECT_FLOAT_EQ(m.Torque, 0.9f * 100);  // the curve's start holds the wheel
}

TEST_F(Model, HalfClutchInFirstGearFromStandstill) {
    MotoControl& m = bare();
    // Half the clutch passes on half of the 7500 target, 3750, and the first gear ratio of 0.015
    // turns that into 56.25 at the wheel.
    m.Clutch = 0.5f;
    eng::log::Capture cap;
    m.UpdateRPM(100, 1);
    EXPECT_FLOAT_EQ(m.conductRpmEngine, 3750);
    EXPECT_FLOAT_EQ(m.rpmTire, 56.25f);
    ASSERT_EQ(cap.texts().size(), 1u);
    // Matching from position 0 pins the start of the line, while the last digits of the fraction
    // stay free.
    EXPECT_EQ(cap.texts()[0].rfind("rmpEnTT:0.06666", 0), 0u) << cap.texts()[0];
    EXPECT_NE(cap.texts()[0].find(",Clutch:0.5,target:7500, conduct: 3750, load: 0,torque:90"),
              std::string::npos)
        << cap.texts()[0];
    // The next physics step writes it into the rear motor.
    EXPECT_FLOAT_EQ(MotoControl::RpmToMotorSpeed(m.rpmTire), 337.5f);
}

TEST_F(Model, TheLogLineBelongsToTheSlippingAndEngagedBandsOnly) {
    struct Case {
        float clutch;
        int gear;
        size_t lines;
    } cases[] = {{0, 1, 0}, {0.09f, 1, 0}, {0.1f, 1, 1}, {0.5f, 3, 1}, {1, 5, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        // A fresh model for each row keeps the revs of one case out of the next.
        MotoControl& m = bare();
        m.Clutch = c.clutch;
        eng::log::Capture cap;
        m.UpdateRPM(60, c.gear);
        EXPECT_EQ(cap.texts().size(), c.lines) << "clutch " << c.clutch << " gear " << c.gear;
    }
}

TEST_F(Model, RearBrakeEatsTheTorqueOrHoldsTheWheel) {
    MotoControl& m = bare();
    m.TorqueMax = 40 / 0.9f;  // an engine torque of 40 in first gear with a flat curve
    m.Clutch = 1;
    m.BBrake = 1;
    m.BrakeTorque = 500;
    // The brake asks for 1 * 500 against an engine torque of 40. The brake wins, so the wheel
    // stands and the remaining 460 becomes the torque that holds it.
    m.UpdateRPM(100, 1);
    EXPECT_FLOAT_EQ(m.rpmTire, 0);
    EXPECT_NEAR(m.Torque, 460, 1e-3);

    MotoControl& n = bare();
    n.TorqueMax = 600 / 0.9f;
    n.Clutch = 1;
    n.BBrake = 0.5f;
    n.BrakeTorque = 500;
    // The same engine with no brake set gives the reference revs for the braked one.
    MotoControl& free = bare();
    free.TorqueMax = n.TorqueMax;
    free.Clutch = 1;
    n.UpdateRPM(100, 1);
    free.UpdateRPM(100, 1);
    // Here the engine wins: 600 - 0.5 * 500 leaves 350, and both wheel and engine revs shrink by
    // the same share, about 0.583.
    float f = 350.0f / 600.0f;
    EXPECT_NEAR(n.Torque, 350, 1e-2);
    EXPECT_NEAR(n.rpmTire, free.rpmTire * f, 1e-3);
    EXPECT_NEAR(n.rpmEngine, free.rpmEngine * f, 1e-2);
}

TEST_F(Model, BackwardsWheelCountsAsAlmostStopped) {
    MotoControl& m = bare();
    m.Clutch = 1;
    m.conductRpmEngine = 1000;
    m.rpmTire = -20;
    eng::log::Capture cap;
    m.UpdateRPM(100, 1);
    // The comma in the expected text closes the number, so 0.01 must be the whole value and not
    // the start of a longer one.
    EXPECT_EQ(cap.texts()[0].rfind("rmpEnTT:0.01,", 0), 0u) << cap.texts()[0];
}

TEST_F(Model, GearPositionsTorqueFactorsAndCurveShifts) {
    // A linear curve makes the torque at rpm r equal (r - shift) / (MaxRPM - shift) * TorqueMax * factor *
    // 0.9.
    struct Row {
        int gear;
        float factor;
        float shift;
    } rows[] = {{1, 1, 0}, {2, 0.875f, 250}, {3, 0.75f, 500}, {4, 0.5f, 1000}, {5, 0.25f, 1500}};
    MotoControl& m = bare();
    m.powerCurve = eng::AnimationCurve::linear(0, 0, 1, 1);
    m.MaxRPM = 7500;
    m.TorqueMax = 100;
    for (const Row& r : rows) {
        // In third gear, for example, the torque is 67.5 at 7500, 0 at 500, and 33.75 at the
        // midpoint of 4000, where (4000 - 500) / 7000 = 0.5.
        EXPECT_NEAR(m.CalculateTorque(7500, r.gear), 90 * r.factor, 1e-3) << r.gear;
        EXPECT_NEAR(m.CalculateTorque(r.shift, r.gear), 0, 1e-3) << r.gear;
        EXPECT_NEAR(m.CalculateTorque((r.shift + 7500) / 2, r.gear), 45 * r.factor, 1e-3) << r.gear;
    }
    MotoControl& z = bare();
    z.TorqueMax = 0;
    // The returned torque is not needed; the call is made for its side effect of replacing a
    // TorqueMax of zero with 100.
    z.CalculateTorque(100, 1);
    EXPECT_FLOAT_EQ(z.TorqueMax, 100);
    EXPECT_FLOAT_EQ(MotoControl::CalculateDragRpm(3, 100, 2), 400);
}

TEST_F(BikeTest, FrameStepSetsPitchAndExhaustSpeed) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    struct Row {
        float rpm;
        float pitch;
        float sim;
    } rows[] = {{0.0001f, 0.748f, 1}, {100, 0.7726f, 1.0f + 200.0f / 8500}, {8500, 2.8293f, 3}};
    for (const Row& r : rows) {
        m->rpmEngine = r.rpm;
        m->update();
        EXPECT_NEAR(m->motoAudioSoure->pitch, (r.rpm + 200) / 9500 * 2.3f + 0.7f, 1e-4);
        EXPECT_NEAR(m->exhaustMainModule->simulationSpeed, r.sim, 1e-3) << r.rpm;
    }
    // At exactly zero revs the pitch is still worked out, 200 / 9500 * 2.3 + 0.7, but the exhaust
    // speed is not touched. That is why the first row uses 0.0001 instead of 0.
    m->rpmEngine = 0;
    m->update();
    EXPECT_NEAR(m->motoAudioSoure->pitch, 0.748f, 1e-3);
    EXPECT_FLOAT_EQ(m->exhaustMainModule->simulationSpeed, 3);  // left as it was
}

TEST_F(BikeTest, ResetStopsTheDriveAndClearsTheInputs) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    // This gives throttle, brakes and clutch non-zero values and selects second gear, so the reset
    // has something to clear.
    m->ControlFunction(0, 0, 1, 0.5f, 0.5f, 1, 2);
    frames(20);
    m->MotoRestData();
    MotoInformation info = m->getInformation();
    EXPECT_EQ(info.rpmEngine, 0);
    EXPECT_EQ(info.speedP, 0);
    // The reset leaves the selected gear in place.
    EXPECT_EQ(info.Gear, 2);
    EXPECT_FLOAT_EQ(m->wheelHJ->motor.motorSpeed, 0);
    // The motor's torque limit returns to the value it has after assembly, and is not set to zero.
    EXPECT_FLOAT_EQ(m->wheelHJ->motor.maxMotorTorque, m->TorqueMax * 100);
    EXPECT_EQ(m->Throttle + m->Clutch + m->BBrake + m->FBrake, 0);
}

namespace {

/// Notes each step it is told of.
struct StepProbe : MotoObserver {
    std::vector<MotoStep> steps;
    std::vector<float> engineRpm;  // the bike's rpmEngine when told
    void motoStepped(const MotoControl& bike, const MotoStep& step) override {
        steps.push_back(step);
        // The revs are copied during the call, because the reference shows the bike's present
        // state and would have moved on by the time the test looks.
        engineRpm.push_back(bike.rpmEngine);
    }
};

}  // namespace

TEST_F(BikeTest, ObserversHearEachPhysicsStepOfARunAfterTheEngineStep) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    StepProbe a, b;
    m->addObserver(a);
    // If the second add counted, `a` would hear every step twice and hold six entries after three
    // frames.
    m->addObserver(a);  // once is enough
    m->addObserver(b);
    m->ControlFunction(0.25f, -0.5f, 1, 0, 0, 0, -1);
    frames(3);  // one physics step a frame
    ASSERT_EQ(a.steps.size(), 3u);
    EXPECT_EQ(b.steps.size(), 3u);
    const MotoStep& last = a.steps.back();
    EXPECT_EQ(last.position, m->curr);
    EXPECT_TRUE(std::isfinite(last.speedKmh));
    // The lean has to come from the step record, since the bike's own input may already be used up
    // by then.
    EXPECT_EQ(last.leanInput, Vec2(0.25f, -0.5f)) << "the lean given, though the frame step has used it";
    EXPECT_FLOAT_EQ(a.engineRpm.back(), m->rpmEngine) << "told after the engine step";
    EXPECT_NEAR(a.steps[2].time - a.steps[1].time, engine().time().fixedDeltaTime(), 1e-6) << "one a step";

    m->removeObserver(b);
    // Frames go on running here, but `a` must stay at three entries. Back in the game, two more
    // frames bring it to five, while the removed `b` keeps its three.
    GameControl::State = GameState::IN_GAME_DIE;  // outside a run the bike makes no steps to tell of
    frames(3);
    EXPECT_EQ(a.steps.size(), 3u);
    GameControl::State = GameState::IN_GAME;
    frames(2);
    EXPECT_EQ(a.steps.size(), 5u);
    EXPECT_EQ(b.steps.size(), 3u) << "removed";
}

TEST_F(BikeTest, NoNaNOrInfinityReachesAHingeMotor) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    // The bad values are planted straight in the bike's fields. The front wheel gets its own
    // through a full brake times an infinite BrakeTorque.
    m->rpmTire = std::numeric_limits<float>::quiet_NaN();
    m->Torque = std::numeric_limits<float>::infinity();
    m->FBrake = 1;
    m->BrakeTorque = std::numeric_limits<float>::infinity();
    m->physicsStep();
    EXPECT_TRUE(std::isfinite(m->wheelHJ->motor.motorSpeed));
    EXPECT_TRUE(std::isfinite(m->wheelHJ->motor.maxMotorTorque));
    EXPECT_TRUE(std::isfinite(m->FwheelHJ->motor.maxMotorTorque));
}

// --- template checks ------------------------------------------------------------------------------

TEST_F(BikeTest, UnusableTuningIsNamedAndNotAssembled) {
    // `field` is the text the problem must begin with, so a case fails if a different field is
    // reported first.
    struct Case {
        const char* what;
        std::function<void(MotoControl&)> spoil;
        const char* field;
    } cases[] = {
        {"four ratios",
         [](MotoControl& m) {
             m.GearRatios = {0.1f, 0.2f, 0.3f, 0.4f};
         },
         "GearRatios:"},
        {"fifth equals first",
         [](MotoControl& m) {
             // An equal fifth ratio is refused too; it must be strictly greater than the first.
             m.GearRatios = {0.3f, 0.2f, 0.25f, 0.28f, 0.3f};
         },
         "GearRatios:"},
        {"zero ratio", [](MotoControl& m) { m.GearRatios[2] = 0; }, "GearRatios[2]"},
        {"zero brake", [](MotoControl& m) { m.BrakeTorque = 0; }, "BrakeTorque"},
        {"negative brake", [](MotoControl& m) { m.BrakeTorque = -5; }, "BrakeTorque"},
        {"fifth below first",
         [](MotoControl& m) {
             m.GearRatios = {0.45f, 0.35f, 0.25f, 0.2f, 0.15f};
         },
         "GearRatios: the fifth ratio must be greater than the first"},
        {"no curve", [](MotoControl& m) { m.powerCurve = eng::AnimationCurve(); }, "powerCurve"},
        {"a curve without torque", [](MotoControl& m) { m.powerCurve = eng::AnimationCurve::constant(0); },
         "powerCurve: no torque"},
        {"zero chain ratio", [](MotoControl& m) { m.CTR = 0; }, "CTR"},
    };
    for (const Case& c : cases) {
        MotoControl* m = spawn();
        ASSERT_TRUE(m);
        // The template is checked before it is spoiled, so the problem found afterwards comes from
        // that one change.
        EXPECT_EQ(m->templateProblem(), "");
        c.spoil(*m);
        EXPECT_EQ(m->templateProblem().rfind(c.field, 0), 0u) << c.what << ": " << m->templateProblem();
        // Opened after the spawn, so the one error counted is the one InitFunction logs when it
        // refuses.
        eng::log::Capture cap;
        EXPECT_FALSE(m->InitFunction(*game_)) << c.what;
        ASSERT_EQ(cap.count(eng::log::Level::Error), 1u) << c.what;
        EXPECT_NE(cap.texts()[0].find(c.field), std::string::npos) << cap.texts()[0];
        EXPECT_FALSE(m->carBody) << c.what;  // nothing assembled
        scene().destroyImmediate(&m->node());
    }
}

TEST_F(BikeTest, ABadOrMissingTemplateSpawnsTheJ125WithOneErrorLine) {
    std::string text;
    ASSERT_TRUE(eng::files::readText(
        std::filesystem::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/motoPrefabs/J125moto.json", text));
    auto pos = text.find("\"GearRatios\"");
    ASSERT_NE(pos, std::string::npos);
    // The 12 characters replaced are the key with its quotes. The original list then follows the
    // new key `unusedRatios`, which keeps the JSON well formed while GearRatios has two entries
    // instead of five.
    text.replace(pos, 12, "\"GearRatios\": [0.1, 0.2], \"unusedRatios\"");
    dir().write("assets/Prefabs/motoPrefabs/Badmoto.json", text);
    // Spawn adds "moto" to the name, so "Bad" finds the file just written, while no file is
    // written for "Nosuch".
    for (const char* name : {"Bad", "Nosuch"}) {
        eng::log::Capture cap;
        MotoControl* m = MotoControl::Spawn(scene(), name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->node().name(), "J125moto");
        std::vector<std::string> errors = cap.texts(eng::log::Level::Error);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find(std::string("Prefabs/motoPrefabs/") + name + "moto"), std::string::npos);
        EXPECT_NE(errors[0].find("J125"), std::string::npos) << errors[0];
        // Only a template that could be read has a faulty field to name.
        if (std::string(name) == "Bad") {
            EXPECT_NE(errors[0].find("GearRatios"), std::string::npos);
        }
        scene().destroyImmediate(&m->node());
    }
}

TEST_F(BikeTest, EveryBikeTemplateIsUsable) {
    for (const char* name : {"J125", "miniY110", "Y250"}) {
        // Opened before the spawn, because a template that cannot be used logs its error there.
        eng::log::Capture cap;
        MotoControl* m = spawn(name);
        ASSERT_TRUE(m) << name;
        // A template that fails is replaced by the J125, so a non-null bike proves little; the
        // node's name shows that the requested one was built.
        EXPECT_EQ(m->node().name(), std::string(name) + "moto");
        EXPECT_TRUE(m->InitFunction(*game_)) << name;
        EXPECT_EQ(cap.count(eng::log::Level::Error), 0u) << name;
        scene().destroyImmediate(&m->node());
    }
}
