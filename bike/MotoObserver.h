#pragma once
// Watching a bike's physics steps from outside it: the ride's figures and the telemetry file subscribe to
// each bike of a run (MotoControl::addObserver) instead of the bike calling them.
#include "engine/core/Math.h"

class MotoControl;

/// What one physics step of a bike measured, beside the fields of the bike itself.
struct MotoStep {
    double time = 0;      ///< s of game time of the step
    eng::Vec2 position;   ///< m, the bike body at this step (MotoControl::curr)
    float speedKmh = 0;   ///< km/h, from the body's velocity (the measured speedP without a body)
    float rpmWheel = 0;   ///< rpm, the rear wheel's measured speed, before the engine step set its target
    eng::Vec2 leanInput;  ///< the lean input of the last ControlFunction
    float bodyAngle = 0;  ///< deg, the body's rotation, counter-clockwise, whole turns kept (two turns: 720)
    bool airborne = false;  ///< neither wheel touches the ground or a scene object after the step
};

class MotoObserver {
public:
    virtual ~MotoObserver() = default;
    /// After each physics step of a run (game state IN_GAME), once the engine step has run; the bike's
    /// fields hold that step's values. Called on the main thread from inside the fixed step: it may read the
    /// bike but neither destroy it nor change its subscriptions.
    virtual void motoStepped(const MotoControl& bike, const MotoStep& step) = 0;
};
