#pragma once
// Internal to the physics module (not part of its API): the strokes of the physics debug view, drawn from
// what Box2D holds now. See PhysicsWorld::debugLines for what each colour means.
#include <vector>

#include "engine/physics/Contacts.h"

class b2World;

namespace eng::physics_detail {

/// Replaces the contents of out with the strokes of every fixture, joint and touching contact point.
void debugStrokes(b2World& world, std::vector<DebugLine2D>& out);

}  // namespace eng::physics_detail
