#include "rigs/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bike/Driver.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/PointerEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/KeyBindings.h"

DR_COMPONENT(AutoPilot);

namespace {

constexpr int kKeyCount = 9;
const char* const kKeys[kKeyCount] = {"w", "s", "e", "q", "right", "left", "space", "up", "down"};

constexpr float kLookAhead = 0.4f;  // s ahead at which the throttle reads the nose's pitch
constexpr float kLeanAhead = 0.5f;  // s ahead at which the lean reads it
constexpr float kRiseAhead = 0.3f;  // s ahead at which the lean looks for the foot of a climb

int keyIndex(const char* key) {
    for (int i = 0; i < kKeyCount; ++i)
        if (std::strcmp(kKeys[i], key) == 0) return i;
    return -1;
}

/// The ground's slope (deg) under x, from two rays; 0 when no ground is found.
float groundSlope(eng::PhysicsWorld& world, uint32_t mask, float x, float y) {
    auto a = world.raycast({x - 0.5f, y + 2}, {0, -1}, 8, mask);
    auto b = world.raycast({x + 0.5f, y + 2}, {0, -1}, 8, mask);
    if (!a || !b) return 0;
    return std::atan2(b->point.y - a->point.y, 1.0f) * eng::kRad2Deg;
}

/// The slope (deg) of the ground between the points below two wheels at a and b; fallback when either
/// ray finds no ground.
float spanSlope(eng::PhysicsWorld& world, uint32_t mask, eng::Vec2 a, eng::Vec2 b, float fallback) {
    auto ga = world.raycast({a.x, a.y + 2}, {0, -1}, 8, mask);
    auto gb = world.raycast({b.x, b.y + 2}, {0, -1}, 8, mask);
    if (!ga || !gb || std::abs(gb->point.x - ga->point.x) < 0.1f) return fallback;
    return std::atan2(gb->point.y - ga->point.y, gb->point.x - ga->point.x) * eng::kRad2Deg;
}

}  // namespace

MotoControl* AutoPilot::findBike() {
    if (MotoControl* m = bike_.get(); m && !m->node().destroying()) return m;
    bike_.reset();
    MotoControl* best = nullptr;
    for (eng::Node* root : scene().roots()) {
        for (MotoControl* m : root->getComponentsInChildren<MotoControl>())
            if (!m->node().destroying() && m->carBody) best = m;  // the newest assembled bike
    }
    bike_.reset(best);
    return best;
}

void AutoPilot::hold(const char* key, bool down) {
    int i = keyIndex(key);
    if (i < 0 || !input_ || held_[i] == down) return;
    held_[i] = down;
    input_->injectKey(KeyBindings::boundTo(*input_, key), down);  // the player may have rebound it
}

void AutoPilot::tap(const std::string& key) {
    auto* in = engine().module<eng::Input>();
    if (!in) return;
    tapped_ = KeyBindings::boundTo(*in, key);
    in->injectKey(tapped_, true);
}

void AutoPilot::update() {
    auto* in = engine().module<eng::Input>();
    input_ = in;
    if (!in) return;
    if (!tapped_.empty()) {
        in->injectKey(tapped_, false);
        tapped_.clear();
    }
    reviveAfterCrash();
    MotoControl* m = findBike();
    if (!m || GameControl::State != GameState::IN_GAME || !m->carBody || !m->phy2D) {
        for (const char* k : kKeys) hold(k, false);
        return;
    }
    Attitude a = look(*m);
    shift(*m, a);
    bool airBrake = throttle(a);
    lean(*m, a);
    // Brake when the bike rolls backwards down a slope it cannot climb.
    hold("space", airBrake || (!a.airborne && m->phy2D->velocity().x < -1.5f));
}

AutoPilot::Attitude AutoPilot::look(const MotoControl& m) {
    // Rays cost most of its frame: each is cast only when its answer is used (rays change nothing).
    auto& world = scene().extension<eng::PhysicsWorld>();
    if (!groundMask_) groundMask_ = engine().layers().mask({"地形", "场景物体"});
    const uint32_t ground = *groundMask_;
    eng::Vec2 body = m.carBody->position().xy();
    float reach = m.WheelSize + 0.25f;
    Attitude a;
    a.rearDown = m.wheelHJ && world.raycast(m.wheelHJ->node().position().xy(), {0, -1}, reach, ground);
    a.frontDown = !a.rearDown && m.FwheelHJ &&
                  world.raycast(m.FwheelHJ->node().position().xy(), {0, -1}, reach, ground);
    a.airborne = !a.rearDown && !a.frontDown;
    a.pitch = std::remainder(m.carBody->eulerZ(), 360.0f);
    // The lean's push reaches the body at the next step: read its turn as if it were there already.
    float inertia = m.phy2D->inertia();
    a.rate = m.phy2D->angularVelocity() + (inertia > 0 ? m.pendingTurn() / inertia * eng::kRad2Deg : 0);
    eng::Vec2 rearAt = m.wheelHJ ? m.wheelHJ->node().position().xy() : body;
    // Nose-up against the ground below the two wheels, not the ground under the rear wheel alone: at the
    // foot of a climb the front wheel is on the rise already while the rear is still on the flat, and a
    // bike that follows the ground is no wheelie to ease off for (that kept the throttle shut on a 32 deg
    // rise until the bike stalled and rolled back over).
    float under = groundSlope(world, ground, rearAt.x, rearAt.y);
    if (m.FwheelHJ) under = spanSlope(world, ground, rearAt, m.FwheelHJ->node().position().xy(), under);
    a.rel = a.pitch - under;
    // The foot of a climb the front wheel will reach in a moment.
    if (!a.airborne && m.FwheelHJ) {
        eng::Vec2 front = m.FwheelHJ->node().position().xy();
        float ahead = std::max(1.0f, std::abs(m.phy2D->velocity().x) * kRiseAhead);
        a.rise = std::max(groundSlope(world, ground, front.x + 0.5f, front.y + 2),
                          groundSlope(world, ground, front.x + ahead, front.y + 2)) -
                 under;
    }
    // Where it will land: read only in the air.
    a.slope = a.airborne ? groundSlope(world, ground, body.x + 0.8f, body.y) : 0;
    return a;
}

void AutoPilot::shift(const MotoControl& m, const Attitude& a) {
    // Clutch: let it out and keep it in (E), as a rider does after pulling away.
    hold("e", m.Clutch < 1);
    hold("q", false);

    // Gears: first to pull away; up when the wheel's speed would race the engine past the shift point,
    // down when it would bog it below the lower one (and the lower gear would not over-rev).
    MotoInformation info = m.getInformation();
    float maxRpm = static_cast<float>(std::max(m.MaxRPM, 7500));
    float wheelRpm = info.speedP / 3.6f / (2 * eng::kPi * m.WheelSize) * 60;
    auto engineAt = [&](int gear) { return wheelRpm / m.gearRatios[static_cast<size_t>(gear - 1)]; };
    if (m.Gear == 0) {
        tap("1");
    } else if (tapped_.empty() && m.Clutch >= 1 && m.Gear >= 1 && m.Gear <= 5) {
        if (m.Gear < 5 && engineAt(m.Gear) > shiftUpAt * maxRpm && !a.airborne && a.rel < wheelieLimit) {
            tap(std::to_string(m.Gear + 1));
        } else if (m.Gear > 1 && engineAt(m.Gear) < shiftDownAt * maxRpm &&
                   engineAt(m.Gear - 1) < shiftUpAt * 0.9f * maxRpm) {
            tap(std::to_string(m.Gear - 1));
        }
    }
    stuck_ = info.speedP < 2 ? stuck_ + engine().time().deltaTime() : 0;
    if (stuck_ > 1.5f && m.Gear > 1 && tapped_.empty()) tap("1");
}

bool AutoPilot::throttle(const Attitude& a) {
    // Open, but ease off when the front climbs too high or the bike tips over backwards. In the air the rear
    // wheel steers the pitch too: spinning it up lifts the nose, braking it drops the nose.
    float airErr = a.pitch - a.slope;
    // Over a crest with the rear still driving, the front is let down gently; with the rear in the air the
    // throttle lifts the nose instead.
    bool crest = a.rearDown && (a.rel < -10 || (a.rel < -4 && a.rate < -40));
    // A wheelie is also where the nose will be a moment on at the rate it turns up now: a short bike pulling
    // away in first is over before the pitch itself reads high.
    bool wheelie = a.rel > wheelieLimit || (a.rel > wheelieLimit * 0.6f && a.rate > 40) ||
                   (a.rel > 0 && a.rel + kLookAhead * a.rate > wheelieLimit);
    bool easeOff = a.airborne ? airErr > 8 : (wheelie || crest);
    hold("w", !easeOff);
    hold("s", easeOff);
    return a.airborne && airErr > 18;
}

void AutoPilot::lean(const MotoControl& m, const Attitude& a) {
    // In the air the waist moves toward a target that counters the pitch error against the ground below (and
    // its rate); on the ground only a wheelie or a nose-dive is leaned against. Each move of the waist pushes
    // the bike, as the rider's weight does.
    Driver* d = m.driver.get();
    if (!d || !d->waist) return;
    float err = a.pitch - a.slope;
    float u = 0;
    bool act = true;
    if (a.airborne) {
        u = std::clamp(0.025f * err + 0.003f * a.rate, -1.0f, 1.0f);
    } else if (a.rel > wheelieLimit * 0.7f ||
               (a.rel > 0 && a.rel + kLeanAhead * a.rate > wheelieLimit * 0.7f)) {
        u = 1;  // against a wheelie, as soon as the nose is seen to rise
    } else if (a.rel < -12) {
        u = -1;
    } else if (a.rise > 20) {
        // Off the front and back to the middle before the front wheel strikes a steep rise: leaned forward,
        // a short bike pitches over its front wheel there. Only to the middle: a rider leaning back at the
        // lip of a kicker throws his weight forward again on the ramp, and that push drops the nose in the
        // air.
        u = 0;
    } else {
        act = false;
    }
    float cx = d->center.x;
    float want = u >= 0 ? cx + u * d->moveR : cx + u * d->moveL;
    float at = d->waist->localPosition().x;
    float tol = 0.05f;
    // The lean keys push in world axes: turn the rider's forward or backward into them.
    float dir = !act ? 0.0f : (at < want - tol ? 1.0f : (at > want + tol ? -1.0f : 0.0f));
    float theta = d->node().eulerZ();
    eng::Vec2 w = eng::Vec2{dir, 0}.rotated(theta);
    hold("right", w.x > 0.3f);
    hold("left", w.x < -0.3f);
    hold("up", w.y > 0.3f);
    hold("down", w.y < -0.3f);
}

void AutoPilot::reviveAfterCrash() {
    if (GameControl::State != GameState::IN_GAME_DIE) {
        crashed_ = 0;
        return;
    }
    crashed_ += engine().time().deltaTime();
    if (crashed_ < 1 || revives_ >= maxRevives) return;
    eng::Node* button = scene().find(reviveButton);
    auto* rt = button ? button->getComponent<eng::RectTransform>() : nullptr;
    auto* canvas = button ? button->getComponentInParent<eng::Canvas>() : nullptr;
    auto* ui = engine().module<eng::UiModule>();
    if (!rt || !canvas || !canvas->camera() || !ui || !button->activeInHierarchy()) return;  // a time-out
    canvas->layoutIfStale();
    auto c = rt->worldCorners();
    eng::Vec3 mid = canvas->camera()->worldToScreenPoint((c[0] + c[2]) * 0.5f);
    ui->push({1, eng::PointerEvent::Phase::Down, {mid.x, mid.y}});
    ui->push({1, eng::PointerEvent::Phase::Up, {mid.x, mid.y}});
    ++revives_;
    crashed_ = 0;
}
