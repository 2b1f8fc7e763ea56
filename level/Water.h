#pragma once
// A water surface that throws a splash where a wheel enters it: the splash grows with the wheel's speed
// (full size from 10 units per second on) and is gone 4 seconds later.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"

class Water : public eng::Component {
public:
    static constexpr float kSplashLife = 4;  ///< s

    std::shared_ptr<eng::Template> effect;  ///< the splash template (with a VisualEffect "size")

    /// The splash size for an entry speed (units per second).
    static float splashSize(float speed);

    void onTriggerEnter(const eng::Trigger2D& t) override;

    static void describe(eng::Fields<Water>& f) { f("effect", &Water::effect); }
};
