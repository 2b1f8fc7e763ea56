#pragma once
// The rider's body on the bike: the waist that the player leans inside a region around the seat and that the
// bike's motion jolts, drifting back to where the player last leaned it; and the link to the game controller
// that crashes and props are reported to.
//
// Waist positions, bounds and the centre are local to the waist's parent (a frame that turns with the
// rider's object). Lengths in m, forces in N·s (the impulse the bike gets), angles in degrees.
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class GameControl;

class Driver : public eng::Component {
public:
    eng::Ref<GameControl> control;  ///< set at bike assembly
    float maxL = 0;                 ///< m, left bound (x) of the lean region
    float maxR = 0;                 ///< m, right bound (x)
    float maxT = 0;                 ///< m, top bound (y)
    float maxB = 0;                 ///< m, bottom bound (y)
    float moveL = 0;                ///< m, centre.x - maxL
    float moveR = 0;                ///< m, maxR - centre.x
    float moveT = 0;                ///< m, maxT - centre.y
    float moveB = 0;                ///< m, centre.y - maxB
    float powerX = 200;             ///< lean force per full width of the region
    float powerY = 250;             ///< lean force per full height of the region
    eng::Vec2 center;               ///< m, rest position of the waist
    eng::Ref<eng::Node> waist;      ///< the descendant "waist": the moving waist
    eng::Ref<eng::Node> vertical;   ///< the descendant "vertical"; nothing reads it
    eng::Vec3 initialPosition;      ///< m, the recovery target the waist drifts back to
    float recoverySpeed = 1.5f;     ///< divisor of the drift; larger is slower
    float lastSpeed = 0;            ///< m, the body's displacement over the previous frame
    float lerpDuration = 0.1f;      ///< nothing reads it
    float maxSpeed = 20;            ///< nothing reads it

    void onCreate() override;
    /// The drift back toward the recovery target (every game state).
    void update() override;

    /// Sets the lean region and puts the waist at its rest position.
    void SetAttribute(float maxL_, float maxR_, float maxT_, float maxB_, eng::Vec2 center_);
    /// Moves the waist by a lean input in world axes; with sw the lean force for the bike (and the new
    /// position becomes the recovery target), else (0, 0).
    eng::Vec2 Control(float x, float y, bool sw);
    /// Jolts the waist from the body's displacement over the last frame.
    void LegSuspension(eng::Vec2 direction);
    /// The same for a displacement over the given span (s): one physics step, so that frames between two
    /// steps (where nothing moved) do not read as jolts.
    void LegSuspension(eng::Vec2 direction, float seconds);
    /// Clamps the waist into the lean region; true when it was inside.
    bool Inspect();
    /// The circle through three points: (centre, radius); radius 0 at p1 for collinear points.
    static std::pair<eng::Vec2, float> ComputeCircle(eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3);
    /// The point of the disc nearest to pos along the ray from the centre; isOutOfRange set when outside.
    static eng::Vec2 ClampToCircle(eng::Vec2 pos, eng::Vec2 c, float r, bool& isOutOfRange);
    /// m, the waist's world (x, y).
    eng::Vec2 getPosition() const;
    /// A crash: one log line, and the game controller ends the run.
    void functionColliderEnter();

    static void describe(eng::Fields<Driver>& f);

private:
    bool haveWaist(const char* what);
};
