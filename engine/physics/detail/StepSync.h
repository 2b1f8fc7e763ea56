#pragma once
// Internal to the physics module (not part of its API): what passes between the objects and Box2D around a
// step. Before it, what code did since the last step reaches Box2D: a body's type or settings changed, an
// object moved by code carries its body or static collider along (a teleport), a body moved to a target gets
// the velocity that takes it there, a layer change refilters its fixtures, and joints take their current
// motor and limit settings. After it, the poses of moving bodies go back to their objects, parents first.
namespace eng {

class Collider2D;
class RigidBody2D;

namespace physics_detail {

class WorldBuilder;

class StepSync {
public:
    explicit StepSync(WorldBuilder& builder) : builder_(builder) {}

    /// Before a step of dt s (> 0); builds what is pending on the way.
    void beforeStep(float dt);
    /// After the step.
    void afterStep();

private:
    void syncBody(RigidBody2D& rb, float dt);
    /// Settings changed since they were applied: applied now, or refused with the old ones kept.
    void applyChangedSettings(RigidBody2D& rb);
    /// The object moved by code: its body is put there (a move Box2D must not see is refused).
    void carryMove(RigidBody2D& rb);
    /// movePosition / moveRotation: the velocities that reach the targets within the step.
    void driveToTargets(RigidBody2D& rb, float dt);
    void syncCollider(Collider2D& c);
    void applyJointSettings();

    WorldBuilder& builder_;
};

}  // namespace physics_detail
}  // namespace eng
