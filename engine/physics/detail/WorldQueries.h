#pragma once
// Internal to the physics module (not part of its API): the world's queries over what Box2D holds now (the
// world builds what is pending before it asks). See PhysicsWorld::raycast and PhysicsWorld::overlapPoint.
#include <cstdint>
#include <optional>

#include "engine/physics/Contacts.h"

class b2World;

namespace eng::physics_detail {

std::optional<RaycastHit2D> raycast(b2World& world, Vec2 origin, Vec2 direction, float length,
                                    uint32_t layerMask, bool includeTriggers);
Collider2D* overlapPoint(b2World& world, Vec2 point, uint32_t layerMask, bool includeTriggers);

}  // namespace eng::physics_detail
