/*
 * Reads the pose and velocity from the rigid body if there is one, otherwise the pose from the
 * node.
 */
#include "engine/sandbox/BodyReport.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/RigidBody2D.h"

namespace eng {

DR_COMPONENT(BodyReport);

void BodyReport::update() {
    Json r = Json::object();
    if (RigidBody2D* rb = getComponent<RigidBody2D>()) {
        Vec2 p = rb->position(), v = rb->velocity();
        r["x"] = p.x;
        r["y"] = p.y;
        r["vx"] = v.x;
        r["vy"] = v.y;
        r["angle"] = rb->rotation();
    } else {
        // Without a body, vx and vy are absent from the report rather than zero.
        Vec3 p = node().position();
        r["x"] = p.x;
        r["y"] = p.y;
        r["angle"] = node().eulerZ();
    }
    engine().report(key.empty() ? node().name() : key, std::move(r));
}

}  // namespace eng
