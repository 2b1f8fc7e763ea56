#pragma once
// The base of 2D joints. A joint sits on an object with a RigidBody2D (its own body) and ties it to
// connectedBody, or to a fixed point of the world when connectedBody is none.
// Settings written to the fields at run time (motor, limits, spring) take effect at the next step.
//
// When a body goes away:
//   - its own body or the connected body switched off, or its object deactivated: the joint is out of the
//     simulation (connected() is false) until both are back, then it is made again where it was (a hinge
//     keeps its reference angle, so jointAngle() and the limits do not move);
//   - the connected body destroyed (connectedBody.expired()): the joint is dropped for good and its own body
//     moves freely; it is never tied to the world instead;
//   - its own body destroyed: the joint is out of the simulation; it has nothing to hold.
// A joint whose connectedBody is its own body is refused with an error line.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody2D.h"

class b2Body;
class b2Joint;
class b2World;

namespace eng {

class PhysicsWorld;
namespace physics_detail {
class FieldCheck;
class StepSync;
class WorldBuilder;
}  // namespace physics_detail

/// A joint motor: the speed it drives toward and the most it may push with.
struct JointMotor2D {
    float motorSpeed = 0;      ///< deg/s for hinges, m/s for sliders
    float maxMotorTorque = 0;  ///< N·m for hinges, N for sliders; 0: the motor is free
    static void describe(Fields<JointMotor2D>& f) {
        f("motorSpeed", &JointMotor2D::motorSpeed);
        f("maxMotorTorque", &JointMotor2D::maxMotorTorque);
    }
};

/// Limits of a joint's travel.
struct JointLimits2D {
    float min = 0;  ///< deg for hinges, m for sliders
    float max = 0;  ///< deg for hinges, m for sliders; >= min
    static void describe(Fields<JointLimits2D>& f) {
        f("min", &JointLimits2D::min);
        f("max", &JointLimits2D::max);
    }
};

class Joint2D : public Component {
public:
    Ref<RigidBody2D> connectedBody;  ///< the other body; none: the world
    Vec2 anchor;                     ///< m, in this object's local space
    Vec2 connectedAnchor;            ///< m, in the connected object's local space (world space without one)
    /// Works out connectedAnchor so that the joint starts where the anchor is now.
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;  ///< the two bodies may collide with each other

    /// True while the joint exists in the simulation.
    bool connected() const;

    void onEnable() override;
    void onDisable() override;

    template <class T>
    static void describeBase(Fields<T>& f) {
        f("connectedBody", &T::connectedBody);
        f("anchor", &T::anchor);
        f("connectedAnchor", &T::connectedAnchor);
        f("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor);
        f("enableCollision", &T::enableCollision);
    }

protected:
    friend class PhysicsWorld;
    friend class physics_detail::StepSync;
    friend class physics_detail::WorldBuilder;
    /// Creates the Box2D joint between a (this object's body) and b; anchors in each body's space.
    virtual b2Joint* create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) = 0;
    /// Pushes the current settings (motor, limits, spring) into the Box2D joint.
    virtual void apply() {}
    /// Checks the joint's own settings before they reach Box2D (the world checks the common fields).
    virtual void checkFields(physics_detail::FieldCheck&) const {}
    b2Joint* joint() const;  // builds pending physics objects first
    /// rad, the angle of b relative to a that the joint holds as its zero: the one it had when it was first
    /// made between these two bodies; rebuilds of either body keep it.
    float referenceAngle(b2Body* a, b2Body* b);

    b2Joint* joint_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool dirty_ = false;

private:
    std::optional<float> referenceAngle_;
    const RigidBody2D* referenceFor_ = nullptr;  // the connected body the kept angle belongs to
};

}  // namespace eng
