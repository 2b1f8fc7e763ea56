#pragma once
// The game scene's camera during a run: each physics step it follows the bike plus an offset, with a
// critically damped smoothing followed by a fractional approach, and it zooms its orthographic view out
// from 2.5 to 5.5 as the bike gets faster (full zoom at 120 km/h).
//
// The point followed is the bike's body (the root follows the body only while the run goes on, but the
// camera keeps the bike in view behind every panel too); a target without a bike is followed itself.
// The camera looks ahead: a lead in the direction of travel, growing with speed up to a share of the
// view, smoothed on its own so that a crash's tumble or a revive's new bike does not jerk the view.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class CameraFollow : public eng::Component {
public:
    eng::Ref<eng::Node> target;     ///< the bike root (it carries MotoControl); set by the game controller
    eng::Vec3 offset;               ///< m, camera position relative to the target
    float smoothSpeed = 0.125f;     ///< fraction of the way to the smoothed position per physics step, 0..1
    float smoothTime = 0.3f;        ///< s, smoothing time of the position
    bool Switch3D = false;          ///< also follow the target's z (else the camera keeps its own z)
    eng::Vec3 velocity;             ///< m/s, state of the position smoothing
    bool FollowSwitch = true;       ///< following is on
    eng::Vec3 positionLast;         ///< m, the camera's world position at creation
    eng::Ref<eng::Camera> camera;   ///< the camera on the same object
    std::deque<float> speedBuffer;  ///< nothing fills or reads it
    int bufferSize = 10;            ///< nothing reads it
    float sizeVelocity = 0;         ///< units/s, state of the zoom smoothing
    float leadTime = 0.22f;         ///< s: the lead is the travel of this long at the current speed
    float leadMax = 0.7f;           ///< the longest lead, in orthographic sizes (half the view's height)
    float leadRise = 0.4f;          ///< share of the vertical travel that the lead follows, 0..1
    float leadSmoothTime = 0.7f;    ///< s, smoothing time of the lead
    eng::Vec2 lead;                 ///< m, the camera's lead now
    eng::Vec2 leadVelocity;         ///< m/s, state of the lead smoothing

    void onCreate() override;
    void physicsStep() override;
    /// Following off (the camera goes back to where it was created) or on (it snaps to the target).
    void openCloseFollow(bool switchTemp);
    /// The orthographic size the zoom aims at for a bike speed in km/h.
    static float sizeGoal(float speedKmh);
    /// The lead the camera aims at for a travel velocity (m/s) and an orthographic size.
    eng::Vec2 leadGoal(eng::Vec2 velocity, float orthographicSize) const;
    /// The point followed: the bike's body, else the target itself.
    eng::Vec3 followedPoint() const;

    static void describe(eng::Fields<CameraFollow>& f) {
        f("target", &CameraFollow::target);
        f("offset", &CameraFollow::offset);
        f("smoothSpeed", &CameraFollow::smoothSpeed);
        f("smoothTime", &CameraFollow::smoothTime);
        f("Switch3D", &CameraFollow::Switch3D);
        f("leadTime", &CameraFollow::leadTime);
        f("leadMax", &CameraFollow::leadMax);
        f("leadRise", &CameraFollow::leadRise);
        f("leadSmoothTime", &CameraFollow::leadSmoothTime);
    }

private:
    /// The lead's step: the followed point's travel since the last step gives the velocity; a jump (a new
    /// target, a revive's placement) gives none.
    void leadStep(eng::Vec3 point, float dt, float orthographicSize);

    const eng::Node* leadTarget_ = nullptr;  // the object whose travel the lead measured last
    eng::Vec3 leadLast_;                     // m, where the followed point stood at the last step
    eng::Vec2 travel_;                       // m/s, its last measured velocity
};
