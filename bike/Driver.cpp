/*
 * Moves the waist node inside a bounded region and turns lean input into a push for the bike.
 * SetAttribute has to run before Control, because it stores the bounds, the rest position and the
 * per-side distances that Control divides by. Control ends its move in Inspect, which clamps the
 * waist with ComputeCircle and ClampToCircle; LegSuspension goes through Control too. They share
 * initialPosition: a lean moves it, a jolt leaves it alone, and update draws the waist back to it.
 */
#include "bike/Driver.h"

#include <algorithm>
#include <cmath>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/GameControl.h"  // the crash report (dieGameStop)

DR_COMPONENT(Driver);

void Driver::describe(eng::Fields<Driver>& f) {
    f("control", &Driver::control);
    f("powerX", &Driver::powerX);
    f("powerY", &Driver::powerY);
    f("recoverySpeed", &Driver::recoverySpeed);
    f("lerpDuration", &Driver::lerpDuration);
    f("maxSpeed", &Driver::maxSpeed);
}

void Driver::onCreate() {
    eng::Node* found = nullptr;
    MotoControl::getChidInMyChildNode("waist", &node(), found);
    waist.reset(found);
    // The search leaves its result untouched on a miss, so without this reset a missing "vertical"
    // would keep the waist node.
    found = nullptr;
    MotoControl::getChidInMyChildNode("vertical", &node(), found);
    vertical.reset(found);
    if (!waist) eng::log::error("Driver on \"" + node().path() + "\": no descendant named \"waist\"");
}

bool Driver::haveWaist(const char* what) {
    if (waist) return true;
    eng::log::error(std::string("Driver.") + what + " on \"" + node().path() + "\": the waist is missing");
    return false;
}

void Driver::update() {
    eng::Node* w = waist.get();
    if (!w) return;
    eng::Vec3 p = w->localPosition();
    eng::Vec3 d = initialPosition - p;
    // The step grows with the square of the distance: 0.3 m away, with recoverySpeed 1.5 and a
    // frame of 0.02 s, s is 0.004. The drift therefore slows down as the waist nears its target.
    float s = d.length() / recoverySpeed * engine().time().deltaTime();
    w->setLocalPosition(p + d * s);
}

void Driver::SetAttribute(float maxL_, float maxR_, float maxT_, float maxB_, eng::Vec2 center_) {
    maxL = maxL_;
    maxR = maxR_;
    maxT = maxT_;
    maxB = maxB_;
    center = center_;
    if (haveWaist("SetAttribute")) {
        waist->setLocalPosition({center.x, center.y, 0});
        initialPosition = waist->localPosition();
    }
    moveL = center.x - maxL;
    moveR = maxR - center.x;
    moveT = maxT - center.y;
    moveB = center.y - maxB;
}

std::pair<eng::Vec2, float> Driver::ComputeCircle(eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3) {
    eng::Vec2 a = p2 - p1, b = p3 - p2;
    double det = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    if (std::abs(det) < 0.000001) return {p1, 0.0f};
    // Each perpendicular bisector gives one linear equation for the centre c, a·c = c1 and b·c =
    // c2, solved by Cramer's rule. The points (-1,0), (0,1), (1,0) give det -2, centre (0,0) and
    // radius 1.
    float c1 = (a.x * (p1.x + p2.x) + a.y * (p1.y + p2.y)) * 0.5f;
    float c2 = (b.x * (p2.x + p3.x) + b.y * (p2.y + p3.y)) * 0.5f;
    float fdet = static_cast<float>(det);
    eng::Vec2 c{(b.y * c1 - a.y * c2) / fdet, (a.x * c2 - b.x * c1) / fdet};
    return {c, eng::distance(c, p1)};
}

eng::Vec2 Driver::ClampToCircle(eng::Vec2 pos, eng::Vec2 c, float r, bool& isOutOfRange) {
    float d = eng::distance(c, pos);
    if (d <= r) return pos;
    // The flag is raised here but not cleared, so a caller must start it at false.
    isOutOfRange = true;
    if (d <= 0.00001f) return c;
    return c + (pos - c) / d * r;
}

bool Driver::Inspect() {
    if (!haveWaist("Inspect")) return false;
    eng::Vec3 p = waist->localPosition();
    float x = std::max(p.x, maxL);
    x = std::min(x, maxR);
    float y = std::max(p.y, maxB);
    y = std::min(y, maxT);
    // One disc passes through the left, top and right points, the other through the left, bottom
    // and right ones; the waist is clamped into the box, then into each disc in turn.
    auto [upC, upR] = ComputeCircle({maxL, center.y}, {center.x, maxT}, {maxR, center.y});
    auto [loC, loR] = ComputeCircle({maxL, center.y}, {center.x, maxB}, {maxR, center.y});
    bool flag1 = false, flag2 = false;
    eng::Vec2 q = ClampToCircle({x, y}, upC, upR, flag1);
    q = ClampToCircle(q, loC, loR, flag2);
    waist->setLocalPosition({q.x, q.y, 0});
    return !flag1 && !flag2;
}

eng::Vec2 Driver::Control(float x, float y, bool sw) {
    if (!haveWaist("Control")) return {};
    eng::Vec3 start = waist->localPosition();
    eng::Vec2 p0{start.x, start.y};
    if (x == 0 && y == 0) return {};
    float theta = node().eulerAngles().z;
    eng::Vec2 v = eng::Vec2{x, y}.rotated(-theta);
    // The input is divided by the room on the waist's side of the centre: 0.01 moves it 0.02 m
    // where that room is 0.5 m, and 0.04 m where it is 0.25 m.
    float dx = v.x == 0 ? 0 : v.x / (p0.x < center.x ? moveL : moveR);
    float dy = v.y == 0 ? 0 : v.y / (p0.y < center.y ? moveB : moveT);
    waist->setLocalPosition({p0.x + dx, p0.y + dy, 0});
    Inspect();
    if (!sw) return {};
    eng::Vec3 now = waist->localPosition();
    // The force comes from the distance left after the clamp, so leaning against the edge pushes
    // nothing. With powerX 200 and a region 1 m wide, 0.1 m sideways gives 20, returned as 24.
    eng::Vec2 w = (eng::Vec2{now.x, now.y} - p0).rotated(theta);
    float fx = w.x == 0 ? 0 : powerX * w.x / (maxR - maxL);
    float fy = w.y == 0 ? 0 : powerY * w.y / (maxT - maxB);
    if (fy > 0) fy *= 0.3f;
    initialPosition = waist->localPosition();
    return {fx * 1.2f, fy * 1.2f};
}

void Driver::LegSuspension(eng::Vec2 direction) {
    LegSuspension(direction, engine().time().deltaTime());
}

void Driver::LegSuspension(eng::Vec2 direction, float dt) {
    float m = direction.length();
    // Only a growing displacement jolts: from 0.10 to 0.18 m in 0.02 s is 0.08 / 0.02 = 4, so k is
    // about 0.4. Slowing down leaves k near 0, which the 0.2 threshold below drops.
    float growth = std::clamp(m - lastSpeed, 0.0f, 0.5f);
    float jolt = (dt > 0 ? growth / dt : 0) + 0.001f;
    eng::Vec2 u = m > 0.00001f ? direction / m : eng::Vec2{};
    float k = std::clamp(jolt, 0.0f, 10.0f) / 10;
    float jx = k * u.x, jy = k * u.y;
    if (std::abs(jx) < 0.2f) jx = 0;
    if (std::abs(jy) < 0.2f) jy = 0;
    Control(-jx, jy, false);
    lastSpeed = m;
}

eng::Vec2 Driver::getPosition() const {
    eng::Node* w = waist.get();
    if (!w) return node().position().xy();
    return w->position().xy();
}

void Driver::functionColliderEnter() {
    eng::log::info("已经触碰--------------------");
    if (GameControl* c = control.get()) {
        c->dieGameStop(false);
    } else {
        eng::log::error("Driver on \"" + node().path() + "\": no game controller to report the crash to");
    }
}
