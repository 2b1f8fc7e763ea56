#pragma once
// The bike test course's controller, standing in for the game controller: it spawns the chosen bike (the
// run's --bike, else its own bike, else the J125) and subscribes the run's ride record to it, points the
// camera at it, feeds it the player's controls through the driving-input mapping each frame of a run, and
// revives a crashed bike 2 units behind and above the crash point after a second. With a HUD (the editor's
// test ride gives it one) it drives the HUD as the game controller does: the levers and the throttle gauge
// from the controls, the dials and the gear from the bike, and the ride's time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include "engine/ui/Text.h"
#include "game/GameUIControl.h"

struct DriveCommand;
class MotoControl;

class BikeTestControl : public eng::Component {
public:
    eng::Ref<eng::Node> camera;    ///< the camera with the CameraFollow
    eng::Vec2 spawn;               ///< m, where the first bike stands (x, and y above the ground found there)
    float reviveDelay = 1;         ///< s between a crash and the revive
    float brakeRampTime = 0.2f;    ///< s, the brake key's ramp (the touch panel's FbrakeTime)
    std::string bikeName;          ///< the bike ridden when the run names none (--bike); empty: the J125
    eng::Ref<GameUIControl> hud;   ///< the HUD it drives (none: no HUD)
    eng::Ref<eng::Text> timeText;  ///< where the ride's time shows (none: nowhere)
    int revives = 0;               ///< bikes spawned after a crash

    void onStart() override;
    void update() override;
    /// The current bike (none between a crash and its revive).
    MotoControl* bike() const { return bike_.get(); }
    /// Spawns the bike standing above x (the height: lift above the ground found there).
    MotoControl* spawnAt(float x, float lift);
    /// s ridden since the ride began (the time the HUD shows).
    float rideTime() const { return rideTime_; }

    static void describe(eng::Fields<BikeTestControl>& f) {
        f("camera", &BikeTestControl::camera);
        f("spawn", &BikeTestControl::spawn);
        f("reviveDelay", &BikeTestControl::reviveDelay);
        f("brakeRampTime", &BikeTestControl::brakeRampTime);
        f("bikeName", &BikeTestControl::bikeName);
        f("hud", &BikeTestControl::hud);
        f("timeText", &BikeTestControl::timeText);
    }

private:
    eng::Ref<MotoControl> bike_;
    bool brakeHeld_ = false;  // the brake key is held (as the game controller's windowsBrakeSwitch)
    float brakeLevel_ = 0;    // the brake key's level 0..1 (its windowsBrake)
    float dead_ = 0;
    float reviveX_ = 0;      // m, x of the crashed bike's body
    float rideTime_ = 0;     // s ridden
    int shownSeconds_ = -1;  // the whole seconds the time label shows (-1: none yet)
    bool hudLive_ = false;   // the HUD shows the play widgets of the current bike

    /// The HUD's share of a frame of the ride: the levers from c, the dials and gear from the bike.
    void driveHud(const DriveCommand* c, MotoControl& m);
    void showTime();
};
