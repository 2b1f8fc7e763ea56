#pragma once
// A pick-up worth points by its name ("500", "100", "50"). Whatever enters its trigger plays the pick-up
// animation and the prop is gone 4 seconds later; only the rider's waist scores it, once.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace eng {
class Animator;
}

class Prop : public eng::Component {
public:
    static constexpr float kLifeAfterPickUp = 4;  ///< s

    /// The points a prop named name is worth, by three tests that do not exclude each other: 500 when the
    /// name holds "500", 50 when it holds "50", 100 when it holds "100" ("prop500" is worth 550).
    static int valueOf(std::string_view name);

    bool pickedUp() const { return picked_; }
    bool scored() const { return scored_; }

    void onStart() override;
    void onTriggerEnter(const eng::Trigger2D& t) override;

private:
    eng::Ref<eng::Animator> anim;
    bool picked_ = false;  // the pick-up animation runs and the end is scheduled
    bool scored_ = false;  // handed to the rider's waist
};
