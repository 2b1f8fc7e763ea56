#pragma once
// The rider's torso and helmet as a solid shape of the bike's frame: a collider on the waist (it moves with
// the rider's lean) on a layer that meets only the ground and the scene objects. It holds a bike that lands
// on its back up on the rider instead of letting the rider sink through the grass, and, as the waist sensor
// does for the hip, any collision of it is a crash, reported through the rider. It adds no mass (density 0):
// the rider's weight is the waist's own collider.
#include "bike/Driver.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Contacts.h"

class RiderShell : public eng::Component {
public:
    eng::Ref<Driver> driver;  ///< the rider that crashes are reported through

    /// Every collision that begins is a crash.
    void onCollisionEnter(const eng::Collision2D& hit) override;

    static void describe(eng::Fields<RiderShell>& f) { f("driver", &RiderShell::driver); }
};
