#pragma once
// A 2D rigid body on its object. Colliders on the same object and on its descendants (down to the next
// body) move with it; joints on the object hinge it to another body.
//
// The object's world pose drives the body when code moves the object (a teleport); otherwise the physics
// world writes the body's pose back to the object after each step. A 2D body only turns about z.
//
// Values that Box2D cannot take (not finite or out of range: mass 0..1e9 kg, dampings 0..1e6, gravity scale
// ±1e3, a pose beyond ±1e6 m) leave the body out, with its colliders, and one error line names the object
// and the field; a setting, move, velocity or force given so at run time is ignored with an error line.
//
// Kinematic bodies (moved by code or by their velocity, never by forces) are simulated as dynamic bodies
// with no gravity whose fixtures are sensors, so that they still report touching static ground and other
// bodies (as collisions, unless a collider is a trigger) while pushing nothing.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

class b2Body;

namespace eng {

class Collider2D;
class PhysicsWorld;
namespace physics_detail {
class StepSync;
class WorldBuilder;
}  // namespace physics_detail

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
/// Force: N (or N·m), applied over the next step. Impulse: N·s (or N·m·s), a change of momentum now.
enum class ForceMode2D { Force = 0, Impulse = 1 };

class RigidBody2D : public Component {
public:
    // --- settings (template fields; changes after creation apply at the next step) --------------------
    BodyType2D bodyType = BodyType2D::Dynamic;  ///< 0 dynamic, 1 kinematic, 2 static
    float mass = 1;                             ///< kg; 0: from the colliders' densities and areas
    float gravityScale = 1;                     ///< multiple of the world's gravity
    float linearDamping = 0;                    ///< 1/s
    float angularDamping = 0.05f;               ///< 1/s
    bool fixedRotation = false;                 ///< never turns

    // --- state ----------------------------------------------------------------------------------
    Vec2 position() const;  ///< m, world position of the object's origin
    /// deg, counter-clockwise, accumulated over whole turns (two turns read 720, not 0).
    float rotation() const;
    Vec2 velocity() const;  ///< m/s
    void setVelocity(Vec2 v);
    float angularVelocity() const;  ///< deg/s, counter-clockwise
    void setAngularVelocity(float degPerSecond);
    Vec2 worldCenterOfMass() const;  ///< m
    float currentMass() const;       ///< kg, as simulated
    float inertia() const;           ///< kg·m², about the centre of mass, as simulated
    bool isAwake() const;
    void wakeUp();
    /// Whether one of the body's colliders touches, after the last step, a solid collider (no trigger) on a
    /// layer of layerMask; false while the body is inactive.
    bool touchesLayers(uint32_t layerMask) const;

    // --- driving --------------------------------------------------------------------------------
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);  ///< at the centre of mass
    /// At a world point (m): the game pushes the bike at the rider's waist this way.
    void addForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode = ForceMode2D::Force);
    /// N·m (Force: applied over the next step) or N·m·s (Impulse); counter-clockwise positive.
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// N·m·s: the angular impulse about the centre of mass that an impulse (N·s) at a world point (m, meant
    /// in the object's current pose, as addForceAtPosition takes it) gives the body. An impulse at a point is
    /// the same push as the impulse at the centre of mass (addForce) and this angular impulse (addTorque),
    /// so pushes can be gathered and handed over later as one.
    float angularImpulseAt(Vec2 impulse, Vec2 point) const;
    /// Moves the body to a world position (m) during the next step, with the velocity that takes it there.
    void movePosition(Vec2 p);
    /// Turns the body to deg during the next step.
    void moveRotation(float deg);

    static void describe(Fields<RigidBody2D>& f) {
        f("bodyType", &RigidBody2D::bodyType);
        f("mass", &RigidBody2D::mass);
        f("gravityScale", &RigidBody2D::gravityScale);
        f("linearDamping", &RigidBody2D::linearDamping);
        f("angularDamping", &RigidBody2D::angularDamping);
        f("fixedRotation", &RigidBody2D::fixedRotation);
    }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::StepSync;
    friend class physics_detail::WorldBuilder;
    friend class Collider2D;
    friend class Joint2D;
    b2Body* body() const;  // builds pending physics objects first; nullptr while inactive
    bool kinematicEmulated() const { return bodyType == BodyType2D::Kinematic; }
    /// False (with an error line) when a value given to call is not finite or beyond ±limit.
    bool accepts(const char* call, std::initializer_list<float> values, float limit);

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::vector<Collider2D*> colliders_;  // attached to body_
    uint64_t syncedVersion_ = 0;          // the object's transform version after the last write-back
    int depth_ = 0;                       // hierarchy depth (parents are written back first)
    bool massDirty_ = true;
    bool refused_ = false;  // its values are out of range: no body, and its colliders are left out too
    // the settings as applied, to notice changes
    BodyType2D builtType_ = BodyType2D::Dynamic;
    float builtMass_ = -1, builtGravity_ = 1, builtLinDamp_ = 0, builtAngDamp_ = 0;
    bool builtFixed_ = false;
    std::optional<Vec2> movePos_;
    std::optional<float> moveRot_;
    float keptAngle_ = 0;  // rad, accumulated, as the last body had it: a rebuilt body keeps its whole turns
    Vec2 pendingVelocity_;
    float pendingAngularVelocity_ = 0;
};

}  // namespace eng
