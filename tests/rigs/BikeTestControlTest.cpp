// The bike test rig and the autopilot on a flat course: revives that leave nothing behind, and a ride through
// the player's keys that the telemetry records step by step.
#include "bike/BikeFixture.h"

#include <algorithm>

#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"
#include "rigs/BikeTestControl.h"

using namespace bike_test;

TEST_F(BikeTest, TwentyRevivesLeaveNothingOfTheDestroyedBikes) {
    ground();
    auto* rig = game_->addComponent<BikeTestControl>();
    frames(2);
    ASSERT_TRUE(rig->bike());
    size_t components = scene().componentCount();
    size_t bodies = world().bodyCount();
    for (int i = 0; i < 20; ++i) {
        scene().destroy(&rig->bike()->node());
        frames(1);
        ASSERT_TRUE(rig->spawnAt(static_cast<float>(i), 1));
        frames(3);
    }
    EXPECT_EQ(scene().componentCount(), components);
    EXPECT_EQ(world().bodyCount(), bodies);
}

TEST_F(BikeTest, TheAutopilotRidesThroughThePlayersKeysAndTheTelemetryRecordsEachStep) {
    engine().addModule(std::make_unique<eng::Input>(engine()));
    ground();
    RideRecord& ride = RunContext::of(engine()).ride;
    std::string csv = (dir().path() / "ride.csv").string();
    ASSERT_TRUE(ride.openTelemetry(csv));
    auto* rig = game_->addComponent<BikeTestControl>();
    scene().createNode("AutoPilot")->addComponent<AutoPilot>();
    frames(600);  // 5 s at 120 frames per second
    ride.closeTelemetry();
    MotoControl* m = rig->bike();
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->Clutch, 1);  // let out with E
    EXPECT_GE(m->Gear, 2);          // shifted up with the digit keys
    EXPECT_FLOAT_EQ(m->Throttle, 100);
    EXPECT_GT(ride.furthestX - ride.spawnX, 30);
    EXPECT_EQ(ride.crashes, 0);

    std::string text;
    ASSERT_TRUE(eng::files::readText(csv, text));
    size_t rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(text.rfind("time,x,y,speed_kmh,rpm_engine,rpm_wheel,gear,throttle,clutch", 0), 0u);
    EXPECT_NEAR(static_cast<double>(rows), 5 / 0.02 + 1, 3);  // a header and one row per physics step
}
