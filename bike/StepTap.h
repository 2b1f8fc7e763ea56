#pragma once
// What a bike's physics step is tapped by: a replay being recorded hears the input each step took; a replay
// being ridden again feeds each step its input instead of the bike's own controls. The bike calls its tap
// at the start of every physics step, in every game state.
#include "bike/StepInput.h"

class MotoControl;

class StepTap {
public:
    virtual ~StepTap() = default;
    /// Whether the bike's steps take their input from this tap (its own controls and the rider's frame
    /// work, the lean and the jolts, stand still meanwhile).
    virtual bool feeds() const { return false; }
    /// The input of this step, when feeds(); false when it has none (the record ran out).
    virtual bool feed(StepInput& /*in*/) { return false; }
    /// The input the step took (fed or the bike's own).
    virtual void took(const MotoControl& /*bike*/, const StepInput& /*in*/) {}
};
