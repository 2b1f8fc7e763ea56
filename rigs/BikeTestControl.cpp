/*
 * Runs a test ride as a loop of spawn, ride, crash and respawn, steered by the global game state.
 * A successful spawn sets the state to IN_GAME, and each frame in that state feeds the controls to
 * the bike and its readings to the HUD. In IN_GAME_DIE a timer runs instead, then the wreck is
 * removed and a new bike spawned on a later frame.
 */
#include "rigs/BikeTestControl.h"

#include "bike/DriveInput.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "game/GameControl.h"
#include "game/GameUIControl.h"
#include "game/RunContext.h"
#include "view/CameraFollow.h"

DR_COMPONENT(BikeTestControl);

void BikeTestControl::onStart() {
    GameControl::State = GameState::IN_GAME_LOAD_OK;
    engine().time().setTargetFrameRate(120);  // as the game scene asks
    spawnAt(spawn.x, spawn.y);
}

MotoControl* BikeTestControl::spawnAt(float x, float lift) {
    // The ground first: a query builds what the physics world holds, and the bike must not be built before
    // it stands where it belongs.
    auto& world = scene().extension<eng::PhysicsWorld>();
    // The ray covers heights from 200 down to -200; with no hit the ground counts as 0.
    auto hit = world.raycast({x, 200}, {0, -1}, 400, engine().layers().mask({"地形"}));
    float y = (hit ? hit->point.y : 0) + lift + 0.02f;
    RunContext& run = RunContext::of(engine());
    std::string name = !run.bike.empty()   ? run.bike
                       : !bikeName.empty() ? bikeName
                                           : MotoControl::kFallbackBike;
    MotoControl* m = MotoControl::Spawn(scene(), name);
    if (!m) return nullptr;
    m->addObserver(run.ride);
    m->node().setPosition({x, y, 0});
    CameraFollow* follow = camera ? camera->getComponent<CameraFollow>() : nullptr;
    if (follow) follow->target.reset(&m->node());
    // On failure bike_ and the game state stay as they were, so a failed revive is tried again
    // after another reviveDelay.
    if (!m->InitFunction(node())) return nullptr;
    bike_.reset(m);
    hudLive_ = false;  // the new bike's HUD starts from rest at its first frame
    GameControl::State = GameState::IN_GAME;
    if (follow) follow->openCloseFollow(true);
    return m;
}

void BikeTestControl::update() {
    MotoControl* m = bike_.get();
    if (GameControl::State == GameState::IN_GAME && m) {
        // Grows only while riding and is not reset by a revive, so the time shown spans all bikes
        // of the ride.
        rideTime_ += engine().time().deltaTime();
        showTime();
        auto* in = engine().module<eng::Input>();
        if (in && DriveInput::modeFor(engine().platform()) == DriveInput::Mode::Desktop) {
            DriveCommand c = DriveInput::desktop(*in, engine().time().deltaTime(), brakeRampTime,
                                                 m->getInformation().Gear, brakeHeld_, brakeLevel_);
            DriveInput::drive(*m, c);
            driveHud(&c, *m);
        } else {
            driveHud(nullptr, *m);  // no controls here: the dials still follow the bike
        }
        dead_ = 0;
        return;
    }
    if (GameControl::State != GameState::IN_GAME_DIE) return;
    dead_ += engine().time().deltaTime();
    if (dead_ < reviveDelay) return;
    // The crashed bike goes at the end of this frame, its successor comes in the next one.
    if (m) {
        // Kept in a member because the body is gone by the time the successor is placed. dead_ is
        // left above the delay, so the next frame in this state goes straight on to the spawn.
        reviveX_ = m->carBody ? m->carBody->position().x : spawn.x;
        scene().destroy(&m->node());
        bike_.reset();
        return;
    }
    dead_ = 0;
    float x = reviveX_;
    ++revives;
    engine().report("revives", eng::Json(static_cast<int64_t>(revives)));
    // A crash at x = 50 respawns at x = 48, a little over 2 units above the ground found there,
    // not above the wreck.
    spawnAt(x - 2, 2);
}

void BikeTestControl::driveHud(const DriveCommand* c, MotoControl& m) {
    GameUIControl* h = hud.get();
    if (!h) return;
    // Once per bike: the interface is switched and reset before the first readings are written to
    // it.
    if (!hudLive_) {
        h->setInterface(GameState::IN_GAME);
        h->RestGame();
        hudLive_ = true;
    }
    if (c) h->ControlFunction(c->hudClutch, c->hudBrake, c->hudThrottle);
    MotoInformation info = m.getInformation();
    h->setPointerGear(info.rpmEngine, info.speedP, info.Gear);
}

void BikeTestControl::showTime() {
    const int seconds = static_cast<int>(rideTime_);
    // Fractions are cut off, so 59.9 s shows as 59, and the label is rewritten only when the whole
    // second changes.
    if (!timeText || seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    timeText->setText("时间:" + GameControl::ConvertSecondsToMinutes(seconds));
}
