#pragma once
// Sandbox: moves its object at a steady velocity, swinging back and forth over a span, so a still scene (a
// camera over a gallery of pictures) shows the motion of whatever follows the object.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

class Drift : public Component {
public:
    Vec3 velocity;   ///< units/s
    float span = 0;  ///< units travelled before turning back; 0: never turns

    void onStart() override;
    void update() override;

    static void describe(Fields<Drift>& f) {
        f("velocity", &Drift::velocity);
        f("span", &Drift::span);
    }

private:
    float travelled_ = 0;  // units along the current direction
    float sign_ = 1;
};

}  // namespace eng
