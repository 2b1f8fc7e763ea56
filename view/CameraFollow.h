#pragma once
// The game scene's camera during a run: each physics step it follows the bike root plus an offset, with a
// critically damped smoothing followed by a fractional approach, and it zooms its orthographic view out
// from 2.5 to 5.5 as the bike gets faster (full zoom at 120 km/h).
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

    void onCreate() override;
    void physicsStep() override;
    /// Following off (the camera goes back to where it was created) or on (it snaps to the target).
    void openCloseFollow(bool switchTemp);
    /// The orthographic size the zoom aims at for a bike speed in km/h.
    static float sizeGoal(float speedKmh);

    static void describe(eng::Fields<CameraFollow>& f) {
        f("target", &CameraFollow::target);
        f("offset", &CameraFollow::offset);
        f("smoothSpeed", &CameraFollow::smoothSpeed);
        f("smoothTime", &CameraFollow::smoothTime);
        f("Switch3D", &CameraFollow::Switch3D);
    }
};
