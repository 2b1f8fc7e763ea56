#pragma once
// The finish line: the first thing that enters its trigger ends the run as cleared, once.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

class GameControl;

class EndFlag : public eng::Component {
public:
    eng::Ref<GameControl> gameControl;  ///< the controller on the root object "Game", found at creation

    bool fired() const { return fired_; }

    void onCreate() override;
    void onTriggerEnter(const eng::Trigger2D& t) override;

private:
    bool fired_ = false;  // several colliders may enter in one step: the run is cleared once
};
