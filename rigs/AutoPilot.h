#pragma once
// A rider for headless rides, demos and benchmarks: it watches the newest bike of the scene and plays it with
// the keyboard, through the same input module and axes a player uses (it injects key presses): clutch and
// throttle to pull away, digit keys to shift, the arrow keys to lean against wheelies and to level the bike
// in the air, space to brake when it tips over. It never writes into the bike. After a crash it taps the
// result panel's revive button a second later, as a player would, up to maxRevives times in a scene.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

class MotoControl;
namespace eng {
class Input;
}

class AutoPilot : public eng::Component {
public:
    float shiftUpAt = 0.86f;   ///< fraction of MaxRPM at which it shifts up
    float shiftDownAt = 0.4f;  ///< fraction of MaxRPM below which it shifts down
    float wheelieLimit = 12;   ///< deg of nose-up pitch (relative to the ground) where it eases off
    int maxRevives = 20;       ///< revives it asks for in one scene; then it leaves the crash panel alone
    std::string reviveButton = "Game/Canvas/dieGameInUI/revive";  ///< the button it taps after a crash

    void update() override;
    /// Whether it will still tap revive after a crash (it is enabled and has revives left).
    bool willRevive() const { return enabled() && revives_ < maxRevives; }

    static void describe(eng::Fields<AutoPilot>& f) {
        f("shiftUpAt", &AutoPilot::shiftUpAt);
        f("shiftDownAt", &AutoPilot::shiftDownAt);
        f("wheelieLimit", &AutoPilot::wheelieLimit);
        f("maxRevives", &AutoPilot::maxRevives);
        f("reviveButton", &AutoPilot::reviveButton);
    }

private:
    /// What the rider sees of the bike this frame (deg, deg/s).
    struct Attitude {
        bool rearDown = false;   ///< the rear wheel on the ground
        bool frontDown = false;  ///< the front wheel on the ground; looked for only when the rear is not
        bool airborne = false;   ///< neither wheel on the ground
        float pitch = 0;         ///< the body's nose-up tilt, -180..180
        float rate = 0;          ///< its turning speed
        float slope = 0;         ///< the ground's slope a little ahead (where it lands)
        float rel = 0;           ///< nose-up against the ground below the wheels
        float rise = 0;          ///< how much steeper the ground turns just ahead of the front wheel
    };
    MotoControl* findBike();
    Attitude look(const MotoControl& m);
    /// The clutch kept in, and the gear for the wheel's speed.
    void shift(const MotoControl& m, const Attitude& a);
    /// The throttle open or eased off; whether it brakes in the air to drop the nose.
    bool throttle(const Attitude& a);
    /// The waist leaned against the pitch.
    void lean(const MotoControl& m, const Attitude& a);
    void hold(const char* key, bool down);
    void tap(const std::string& key);
    void reviveAfterCrash();

    eng::Ref<MotoControl> bike_;
    std::string tapped_;                  // key pressed last frame, released this frame
    bool held_[9] = {};                   // keys held: w s e q right left space up down
    float stuck_ = 0;                     // s with almost no speed
    float crashed_ = 0;                   // s on the crash panel
    int revives_ = 0;                     // revive taps so far
    eng::Input* input_ = nullptr;         // the engine's input, looked up at the start of each update
    std::optional<uint32_t> groundMask_;  // the layers its rays look for, from the engine's layer table
};
