/*
 * Moves the camera after a target and adapts its zoom. In each physicsStep followedPoint picks the
 * point, leadStep turns its travel into a smoothed lead, and the position and the orthographic
 * size are then eased towards their goals. openCloseFollow switches this on or off and clears the
 * lead's state, so that the snap does not count as travel.
 */
#include "view/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

DR_COMPONENT(CameraFollow);

void CameraFollow::onCreate() {
    positionLast = node().position();
    camera.reset(getComponent<eng::Camera>());
}

void CameraFollow::openCloseFollow(bool switchTemp) {
    if (!switchTemp) {
        node().setPosition(positionLast);
        FollowSwitch = false;
        return;
    }
    // Without a target the call changes nothing, not even FollowSwitch.
    eng::Node* t = target.get();
    if (!t) return;
    FollowSwitch = true;
    lead = leadVelocity = travel_ = {};
    // Makes the next leadStep see a new target and start with zero velocity.
    leadTarget_ = nullptr;
    if (!Switch3D) {
        eng::Vec3 p = followedPoint();
        node().setPosition({p.x + offset.x, p.y + offset.y, positionLast.z});
    } else {
        node().setPosition(node().position() + offset);
    }
}

// Linear up to 120: 60 gives 4, and 120 or more gives 5.5.
float CameraFollow::sizeGoal(float v) {
    return v >= 0 ? 2.5f + 3 * std::min(v, 120.0f) / 120 : 2.5f;
}

eng::Vec3 CameraFollow::followedPoint() const {
    eng::Node* t = target.get();
    if (!t) return {};
    if (auto* moto = t->getComponent<MotoControl>(); moto && moto->carBody) {
        eng::Vec2 body = moto->carBody->position().xy();
        return {body.x, body.y, t->position().z};
    }
    return t->position();
}

// Scales both axes together, so the limit keeps the direction. With the default settings and size
// 5, a velocity of (20, 0) gives 4.4, shortened to 3.5.
eng::Vec2 CameraFollow::leadGoal(eng::Vec2 v, float orthographicSize) const {
    eng::Vec2 goal{v.x * leadTime, v.y * leadTime * eng::clamp01(leadRise)};
    float longest = std::max(leadMax * orthographicSize, 0.0f);
    float length = goal.length();
    if (length > longest && length > 0) goal = goal * (longest / length);
    return goal;
}

void CameraFollow::leadStep(eng::Vec3 point, float dt, float orthographicSize) {
    const eng::Node* t = target.get();
    if (t == leadTarget_ && dt > 0) {
        eng::Vec2 v{(point.x - leadLast_.x) / dt, (point.y - leadLast_.y) / dt};
        // Faster than any bike rides is a jump: a placement, not travel.
        constexpr float kJumpSpeed = 80;  // m/s
        // A rejected measurement keeps the previous velocity: 2 m in 0.02 s is 100 m/s and is
        // ignored, while 0.4 m gives 20 and counts.
        if (std::isfinite(v.x) && std::isfinite(v.y) && v.length() < kJumpSpeed) travel_ = v;
    } else {
        travel_ = {};  // a new bike starts standing
    }
    // Stored only after the velocity is taken, which needs the previous point.
    leadTarget_ = t;
    leadLast_ = point;
    eng::Vec2 goal = leadGoal(travel_, orthographicSize);
    lead.x = eng::smoothDamp(lead.x, goal.x, leadVelocity.x, leadSmoothTime, dt);
    lead.y = eng::smoothDamp(lead.y, goal.y, leadVelocity.y, leadSmoothTime, dt);
}

void CameraFollow::physicsStep() {
    if (!FollowSwitch) {
        node().setPosition({0, 0, 0});
        return;
    }
    eng::Node* t = target.get();
    if (!t) return;
    float dt = engine().time().deltaTime();
    eng::Vec3 tp = followedPoint();
    eng::Camera* cam = camera.get();
    leadStep(tp, dt, cam ? cam->orthographicSize : 5);
    eng::Vec3 goal{tp.x + offset.x + lead.x, tp.y + offset.y + lead.y, Switch3D ? tp.z + offset.z : 0};
    eng::Vec3 pos = node().position();
    eng::Vec3 s = eng::smoothDamp(pos, goal, velocity, smoothTime, dt);
    // Only this fraction of the smoothed move is made: at 0.125, a 1 m step becomes 0.125 m.
    float k = eng::clamp01(smoothSpeed);
    if (Switch3D) {
        node().setPosition(pos + (s - pos) * k);
    } else {
        node().setPosition({pos.x + (s.x - pos.x) * k, pos.y + (s.y - pos.y) * k, pos.z});
    }
    MotoControl* moto = t->getComponent<MotoControl>();
    if (!moto || !cam) return;
    float v = moto->getInformation().speedP;
    // At exactly zero speed the zoom stays where it is instead of easing back to 2.5.
    if (v != 0)
        cam->orthographicSize = eng::smoothDamp(cam->orthographicSize, sizeGoal(v), sizeVelocity, 0.2f, dt);
}
