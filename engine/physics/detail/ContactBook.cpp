/*
 * Turns Box2D's contact callbacks, which come per pair of fixtures, into events per pair of
 * colliders. BeginContact() and EndContact() keep a count for each pair, and the first contact
 * queues an event with its points and relative velocity copied out. dispatch() later empties the
 * queue and calls the components on both sides. During a rebuild, a pair that ends goes into a
 * held list, which BeginContact() consults before queuing and age() counts down.
 */
#include "engine/physics/detail/ContactBook.h"

#include "engine/core/LayerTable.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/UserData.h"

namespace eng::physics_detail {

namespace {

/// True when the collider no longer takes part: destroyed, disabled, or its object (or an ancestor) destroyed
/// or deactivated.
bool gone(const Collider2D* c) {
    if (!c || !c->isActiveAndEnabled()) return true;
    for (const Node* n = &c->node(); n; n = n->parent())
        if (n->destroying()) return true;
    return false;
}

/// Calls fn on every enabled component of the collider's object and of its body's object.
template <class Fn>
void deliver(Collider2D& self, RigidBody2D* body, Fn&& fn) {
    // The second slot stays null when the body sits on the collider's own object, which would
    // otherwise be called twice.
    Node* targets[2] = {&self.node(), body && &body->node() != &self.node() ? &body->node() : nullptr};
    for (Node* n : targets) {
        if (!n || !n->alive() || n->destroying() || !n->activeInHierarchy()) continue;
        // Callbacks may add or remove components, so the loop runs over a copy of references and
        // checks each one again just before its call.
        std::vector<Ref<Component>> list;
        for (auto& c : n->components()) list.emplace_back(c.get());
        for (auto& r : list)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

ContactBook::ContactBook(const LayerTable& layers) : layers_(layers) {}

ContactBook::Pair ContactBook::pairKey(const Collider2D* a, const Collider2D* b) {
    // Ordering the two pointers gives the same key whichever way round Box2D reports the pair;
    // std::less is defined even for unrelated pointers.
    return std::less<const Collider2D*>()(a, b) ? std::make_pair(a, b) : std::make_pair(b, a);
}

bool ContactBook::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return true;
    return layers_.collide(a->builtLayer_, b->builtLayer_);
}

void ContactBook::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return;
    auto key = pairKey(a, b);
    // If two triangles of one polygon touch the same ground, the count goes 1, 2 and only the
    // first queues an event. The pair parts when the count is back at 0.
    if (++touching_[key] != 1) return;
    if (held_.erase(key)) return;  // touching again right after a rebuild: the same contact goes on
    Event e;
    e.a.reset(a);
    e.b.reset(b);
    e.trigger = a->isTrigger || b->isTrigger;
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    if (!e.trigger) {
        b2Manifold local;
        const b2Manifold* m = contact->GetManifold();
        // Box2D computes no manifold for sensor fixtures, which kinematic bodies use, so the
        // contact points are worked out here.
        if (m->pointCount == 0) {
            contact->Evaluate(&local, ba->GetTransform(), bb->GetTransform());
            m = &local;
        }
        b2WorldManifold wm;
        wm.Initialize(m, ba->GetTransform(), fa->GetShape()->m_radius, bb->GetTransform(),
                      fb->GetShape()->m_radius);
        for (int i = 0; i < m->pointCount; ++i)
            e.contacts.push_back({toVec(wm.points[i]), toVec(wm.normal), wm.separations[i]});
    }
    // Triggers carry no contact points, so the velocities are then compared at body a's centre of
    // mass.
    b2Vec2 at =
        e.contacts.empty() ? ba->GetWorldCenter() : b2Vec2(e.contacts[0].point.x, e.contacts[0].point.y);
    e.relativeVelocity =
        toVec(bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at));
    events_.push_back(std::move(e));
}

void ContactBook::EndContact(b2Contact* contact) {
    Collider2D* a = colliderOf(contact->GetFixtureA());
    Collider2D* b = colliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    auto key = pairKey(a, b);
    auto it = touching_.find(key);
    if (it != touching_.end() && --it->second <= 0) {
        touching_.erase(it);
        if (rebuilding_) held_[key] = kHoldSteps;
    }
}

void ContactBook::forget(const Collider2D& c) {
    std::erase_if(held_, [&](const auto& h) { return h.first.first == &c || h.first.second == &c; });
}

void ContactBook::age() {
    // A pair held with 3 drops to 2, then 1, and is erased on the third call.
    for (auto it = held_.begin(); it != held_.end();)
        it = --it->second <= 0 ? held_.erase(it) : std::next(it);
}

void ContactBook::dispatch() {
    if (events_.empty()) return;
    std::vector<Event> events;
    // Events queued while callbacks run land in the emptied member and wait for the next dispatch,
    // so the list being walked does not change.
    events.swap(events_);
    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = side == 0 ? e.a.get() : e.b.get();
            Collider2D* other = side == 0 ? e.b.get() : e.a.get();
            // An earlier callback of this dispatch may have switched either side off: its events are void.
            if (gone(self) || gone(other)) break;
            if (e.trigger) {
                Trigger2D t{&other->node(), other};
                deliver(*self, self->attachedRigidbody(), [&](Component& c) { c.onTriggerEnter(t); });
            } else {
                Collision2D col;
                col.other = &other->node();
                col.collider = self;
                col.otherCollider = other;
                col.otherRigidbody = other->attachedRigidbody();
                // Velocity is stored as b minus a and normals from a toward b. The sign makes each
                // side receive the other's velocity relative to its own, and normals pointing from
                // the other collider toward itself.
                float s = side == 0 ? 1.0f : -1.0f;
                col.relativeVelocity = e.relativeVelocity * s;
                col.contacts = e.contacts;
                for (auto& p : col.contacts) p.normal = p.normal * -s;
                deliver(*self, self->attachedRigidbody(), [&](Component& c) { c.onCollisionEnter(col); });
            }
        }
    }
}

}  // namespace eng::physics_detail
