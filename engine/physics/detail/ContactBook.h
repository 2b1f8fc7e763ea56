#pragma once
// Internal to the physics module (not part of its API): the world's contact bookkeeping. Box2D reports its
// contacts per pair of fixtures from inside its step; the book counts them per pair of colliders, so that a
// pair makes one begin event while it keeps touching, however many of its edges come and go, and keeps the
// events of the step until the world delivers them after it (never from inside Box2D).
//
// A rebuild (a collider moved or changed, a body switched off and on or given another type) ends the Box2D
// contacts of what it rebuilds. Pairs that it parts are held for kHoldSteps steps: touching again within
// them is the same contact going on, not a new collision.
#include <box2d/box2d.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Contacts.h"

namespace eng {

class Collider2D;
class LayerTable;

namespace physics_detail {

class ContactBook : public b2ContactListener, public b2ContactFilter {
public:
    /// Steps within which a pair whose contact a rebuild ended may touch again without a new collision:
    /// ground moved down by a hair leaves what rests on it in the air for a step or two.
    static constexpr int kHoldSteps = 3;

    /// layers: the collision matrix of the world's engine (it outlives the book).
    explicit ContactBook(const LayerTable& layers);

    // Box2D's callbacks, from inside its step: they only record.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    /// The layer matrix decides (Box2D's own filter bits hold only 16 layers).
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    /// While on, pairs whose contacts end are held instead of parted (the world's rebuilds turn it on).
    void setRebuilding(bool on) { rebuilding_ = on; }
    /// Forgets the held pairs of a collider that leaves the world.
    void forget(const Collider2D& c);
    /// After a step: held pairs that have not touched again for kHoldSteps steps have come apart.
    void age();
    /// Delivers the step's collision-begin and trigger-enter events to the enabled components of both sides
    /// (each collider's object and, if different, its body's object), skipping sides that an earlier
    /// callback switched off or destroyed; then drops them.
    void dispatch();

private:
    using Pair = std::pair<const Collider2D*, const Collider2D*>;
    struct Event {
        Ref<Collider2D> a, b;
        bool trigger = false;
        Vec2 relativeVelocity;                 // b's minus a's
        std::vector<ContactPoint2D> contacts;  // normals from a toward b
    };
    static Pair pairKey(const Collider2D* a, const Collider2D* b);

    const LayerTable& layers_;
    std::vector<Event> events_;
    std::map<Pair, int> touching_;  // contacts per collider pair
    std::map<Pair, int> held_;      // pairs a rebuild parted, with the steps left to touch again
    bool rebuilding_ = false;
};

}  // namespace physics_detail
}  // namespace eng
