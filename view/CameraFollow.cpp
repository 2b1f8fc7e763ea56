#include "view/CameraFollow.h"

#include <algorithm>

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
    eng::Node* t = target.get();
    if (!t) return;
    FollowSwitch = true;
    if (!Switch3D) {
        eng::Vec3 p = t->position();
        node().setPosition({p.x + offset.x, p.y + offset.y, positionLast.z});
    } else {
        node().setPosition(node().position() + offset);
    }
}

float CameraFollow::sizeGoal(float v) {
    return v >= 0 ? 2.5f + 3 * std::min(v, 120.0f) / 120 : 2.5f;
}

void CameraFollow::physicsStep() {
    if (!FollowSwitch) {
        node().setPosition({0, 0, 0});
        return;
    }
    eng::Node* t = target.get();
    if (!t) return;
    float dt = engine().time().deltaTime();
    eng::Vec3 tp = t->position();
    eng::Vec3 goal{tp.x + offset.x, tp.y + offset.y, Switch3D ? tp.z + offset.z : 0};
    eng::Vec3 pos = node().position();
    eng::Vec3 s = eng::smoothDamp(pos, goal, velocity, smoothTime, dt);
    float k = eng::clamp01(smoothSpeed);
    if (Switch3D) {
        node().setPosition(pos + (s - pos) * k);
    } else {
        node().setPosition({pos.x + (s.x - pos.x) * k, pos.y + (s.y - pos.y) * k, pos.z});
    }
    MotoControl* moto = t->getComponent<MotoControl>();
    eng::Camera* cam = camera.get();
    if (!moto || !cam) return;
    float v = moto->getInformation().speedP;
    if (v != 0)
        cam->orthographicSize = eng::smoothDamp(cam->orthographicSize, sizeGoal(v), sizeVelocity, 0.2f, dt);
}
