#pragma once
// The waist sensor: follows the rider's waist; any collision of it is a crash, and props hand themselves to
// it. The template gives it a collider on a layer that meets the ground and the scene objects but not the
// bike, and a kinematic body so that code may move it and its contacts are still reported.
#include "bike/Driver.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Contacts.h"

class WaistScript : public eng::Component {
public:
    eng::Ref<eng::Node> Waist;  ///< the rider's waist to follow
    eng::Ref<Driver> driver;    ///< the rider that crashes and props are reported through

    /// Follows the waist (every game state).
    void update() override;
    /// Every collision that begins is a crash.
    void onCollisionEnter(const eng::Collision2D& hit) override;
    /// A prop's trigger hands its object over: on the layer "Prop" it is scored by its name.
    void LogicCollis(eng::Node& trans);

    static void describe(eng::Fields<WaistScript>& f) {
        f("Waist", &WaistScript::Waist);
        f("driver", &WaistScript::driver);
    }
};
