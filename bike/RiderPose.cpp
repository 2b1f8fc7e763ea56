/*
 * Poses the rider's arms and legs just before a frame is drawn. beforeDraw reads the waist's
 * position once and passes it to each limb, which finds its pivot from it, solves the elbow or
 * knee with twoBone and turns the result into angles. A limb with a missing node is left as it is.
 */
#include "bike/RiderPose.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"

DR_COMPONENT(RiderPose);

namespace {

float limbAngle(eng::Vec2 from, eng::Vec2 to) {
    // A limb pointing straight down has direction -90, which becomes angle 0, the way its picture
    // hangs.
    return std::atan2(to.y - from.y, to.x - from.x) * eng::kRad2Deg + 90;
}

}  // namespace

eng::Vec2 RiderPose::twoBone(eng::Vec2 root, eng::Vec2 target, float a, float b, float bend) {
    eng::Vec2 d = target - root;
    // Keeps the triangle from going flat and len from 0, which is divided by below: bones 0.28 and
    // 0.3 allow about 0.0201 to 0.5799.
    float len = std::clamp(d.length(), std::abs(a - b) + 1e-4f, a + b - 1e-4f);
    float phi = std::atan2(d.y, d.x);
    // Law of cosines: the angle at the root between the target line and the first bone.
    float cosA = std::clamp((a * a + len * len - b * b) / (2 * a * len), -1.0f, 1.0f);
    float ang = phi + bend * std::acos(cosA);
    return root + eng::Vec2{std::cos(ang), std::sin(ang)} * a;
}

void RiderPose::arm(eng::Node* upper, eng::Node* fore, eng::Vec2 w) {
    if (!upper || !fore) return;
    eng::Vec2 shoulder = w + upper->localPosition().xy();
    eng::Vec2 elbow = twoBone(shoulder, grip, upperArm, foreArm, -1);
    upper->setLocalEulerAngles({0, 0, limbAngle(shoulder, elbow)});
    // The forearm's position is relative to the waist, so w comes off again; the shin in leg takes
    // the knee unchanged.
    fore->setLocalPosition({elbow.x - w.x, elbow.y - w.y, fore->localPosition().z});
    fore->setLocalEulerAngles({0, 0, limbAngle(elbow, grip)});
}

void RiderPose::leg(eng::Node* upper, eng::Node* lower, eng::Vec2 w) {
    if (!upper || !lower) return;
    eng::Vec2 hip = w + upper->localPosition().xy();
    eng::Vec2 knee = twoBone(hip, ankle, thigh, shin, +1);
    upper->setLocalEulerAngles({0, 0, limbAngle(hip, knee)});
    lower->setLocalPosition({knee.x, knee.y, lower->localPosition().z});
    lower->setLocalEulerAngles({0, 0, limbAngle(knee, ankle)});
}

void RiderPose::beforeDraw() {
    eng::Node* w = waist.get();
    if (!w) return;
    eng::Vec2 at = w->localPosition().xy();
    arm(nearUpperArm.get(), nearForeArm.get(), at);
    arm(farUpperArm.get(), farForeArm.get(), at);
    leg(nearThigh.get(), nearShin.get(), at);
    leg(farThigh.get(), farShin.get(), at);
}
