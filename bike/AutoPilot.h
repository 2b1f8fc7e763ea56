#pragma once
// A rider for headless rides, demos and benchmarks: it watches the newest bike of the scene and plays it with
// the keyboard, through the same input module and axes a player uses (it injects key presses): clutch and
// throttle to pull away, digit keys to shift, the arrow keys to lean against wheelies and to level the bike
// in the air, space to brake when it tips over. It never writes into the bike.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

class MotoControl;

class AutoPilot : public eng::Component {
public:
    float shiftUpAt = 0.86f;   ///< fraction of MaxRPM at which it shifts up
    float shiftDownAt = 0.4f;  ///< fraction of MaxRPM below which it shifts down
    float wheelieLimit = 18;   ///< deg of nose-up pitch (relative to the ground) where it eases off
    static inline bool requested = false;  ///< --autopilot: the app asks for one in the first scene

    void update() override;

    static void describe(eng::Fields<AutoPilot>& f) {
        f("shiftUpAt", &AutoPilot::shiftUpAt);
        f("shiftDownAt", &AutoPilot::shiftDownAt);
        f("wheelieLimit", &AutoPilot::wheelieLimit);
    }

private:
    MotoControl* findBike();
    void hold(const char* key, bool down);
    void tap(const std::string& key);

    eng::Ref<MotoControl> bike_;
    std::string tapped_;  // key pressed last frame, released this frame
    bool held_[8] = {};   // w s e q right left space up
    float stuck_ = 0;     // s with almost no speed
};
