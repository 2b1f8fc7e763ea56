/*
 * Builds, rebuilds and destroys the Box2D bodies, fixtures and joints that stand for registered
 * components. Adding or changing a component marks it dirty and sets pending_; flush then does the
 * work in a fixed order: bodies, ghost neighbours of changed chains, colliders, masses, joints.
 * Each stage relies on the results of the ones before it. Values are checked before they reach
 * Box2D, and a component that fails is left out with a log line. The built copies kept in the
 * components let later calls see what has changed.
 */
#include "engine/physics/detail/WorldBuilder.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/ContactBook.h"
#include "engine/physics/detail/FieldCheck.h"
#include "engine/physics/detail/ShapeSink.h"
#include "engine/physics/detail/UserData.h"

namespace eng::physics_detail {

namespace {

constexpr float kJoinTolerance = 1e-3f;  // m: chain ends closer than this are joined

// Counts the ancestors: a root has depth 0, its child 1.
int depthOf(const Node& n) {
    int d = 0;
    for (const Node* p = n.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

void WorldBuilder::checkPose(FieldCheck& check, const Node& n) {
    checkPose(check, n.position().xy(), n.eulerZ());
}

void WorldBuilder::checkPose(FieldCheck& check, Vec2 position, float rotationDeg) {
    check.coordinate("position", position).range("rotation", rotationDeg, -1e6f, 1e6f);
}

// A mass of 0 passes on purpose: applyMass then leaves the mass to the shapes' densities.
void WorldBuilder::checkSettings(FieldCheck& check, const RigidBody2D& rb) {
    check.range("mass", rb.mass, 0, kMaxMass)
        .range("gravityScale", rb.gravityScale, -1e3f, 1e3f)
        .range("linearDamping", rb.linearDamping, 0, 1e6f)
        .range("angularDamping", rb.angularDamping, 0, 1e6f);
}

float WorldBuilder::accumulatedAngle(float current, float objectDeg) {
    float target = objectDeg * kDeg2Rad;
    // The remainder lies within half a turn either way, so the result is the angle nearest to
    // current that matches the object. With the body at 350 degrees and the object at 10, the
    // difference -340 becomes 20 and the result is 370.
    float d = std::remainder(target - current, 2 * kPi);
    return current + d;
}

WorldBuilder::WorldBuilder(PhysicsWorld& owner, b2World& world, ContactBook& contacts)
    : owner_(owner), world_(world), contacts_(contacts) {
    b2BodyDef def;
    // A default definition gives a static body at the origin with no rotation. Joints without a
    // connected body are attached to it.
    ground_ = world_.CreateBody(&def);
}

WorldBuilder::~WorldBuilder() {
    // The components may outlive the builder, so their pointers are cleared. The Box2D objects
    // themselves are not destroyed here, as the world is held by reference.
    for (RigidBody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->world_ = nullptr;
        rb->colliders_.clear();
    }
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->rigidbody_ = nullptr;
        c->world_ = nullptr;
    }
    for (Joint2D* j : joints_) {
        j->joint_ = nullptr;
        j->world_ = nullptr;
    }
}

// --- registration -----------------------------------------------------------------------------------

void WorldBuilder::add(RigidBody2D& rb) {
    // Adding a component twice must not list it twice, as flush and the step passes go through
    // this list.
    if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end()) bodies_.push_back(&rb);
    rb.world_ = &owner_;
    rb.refused_ = false;
    pending_ = true;
    depthOrderDirty_ = true;
}

void WorldBuilder::remove(RigidBody2D& rb) {
    // Its colliders go on as static ground (or on a body further up): what they touch is no new contact.
    contacts_.setRebuilding(true);
    // The body is destroyed while the component is still intact, because destroyBody reads its
    // node, colliders and velocities.
    destroyBody(rb);
    contacts_.setRebuilding(false);
    std::erase(bodies_, &rb);
    refusals_.erase(&rb);
    rb.refused_ = false;
    markSubtreeDirty(rb.node());  // colliders left out with it come back on a body further up, or as ground
}

void WorldBuilder::add(Collider2D& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) {
        colliders_.push_back(&c);
        // Chains are listed a second time as edges_, so that the searches for neighbours need not
        // go through the other colliders.
        if (c.isEdge()) edges_.push_back(static_cast<EdgeCollider2D*>(&c));
    }
    c.world_ = &owner_;
    markDirty(c, true);
}

void WorldBuilder::remove(Collider2D& c) {
    destroyFixtures(c);
    if (c.isEdge()) {
        auto& e = static_cast<EdgeCollider2D&>(c);
        std::erase(edges_, &e);
        // The chain has already left edges_, so this marks just the chains it was joined to, which
        // must drop the ghosts they took from it.
        if (e.built_) {
            markNeighbours(e.builtEnds_[0]);
            markNeighbours(e.builtEnds_[1]);
        }
        e.built_ = false;
    }
    std::erase(colliders_, &c);
    refusals_.erase(&c);
    contacts_.forget(c);
    c.dirty_ = false;
}

void WorldBuilder::add(Joint2D& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
    j.world_ = &owner_;
    j.dirty_ = true;
    pending_ = true;
}

void WorldBuilder::remove(Joint2D& j) {
    destroyJoint(j);
    std::erase(joints_, &j);
    refusals_.erase(&j);
    j.dirty_ = false;
}

void WorldBuilder::markDirty(Collider2D& c, bool propagate) {
    c.dirty_ = true;
    // Propagation is sticky: a later request without it does not cancel an earlier one that has
    // not been flushed yet.
    c.propagate_ = c.propagate_ || propagate;
    pending_ = true;
}

void WorldBuilder::refuse(const Component& c, const std::string& problem, const char* outcome) {
    std::string& last = refusals_[&c];
    // Faults are often found again step after step, so a line is logged only when the problem
    // differs from the component's last one. A successful build erases the entry, and the same
    // fault is then reported anew.
    if (last == problem) return;
    last = problem;
    log::error("object \"" + c.node().path() + "\", " + c.typeName() + ": " + problem + "; " + outcome);
}

void WorldBuilder::markSubtreeDirty(Node& root) {
    for (Collider2D* c : colliders_)
        if (c->node().isChildOf(&root)) markDirty(*c, false);
}

void WorldBuilder::markNeighbours(Vec2 end) {
    for (EdgeCollider2D* e : edges_) {
        // One-sided chains that are built are the ones holding ghost vertices taken from
        // neighbours, so others are passed over.
        if (e->twoSided || e->points.size() < 2 || !e->built_) continue;
        if (distance(e->builtEnds_[0], end) < kJoinTolerance ||
            distance(e->builtEnds_[1], end) < kJoinTolerance)
            markDirty(*e, false);
    }
}

void WorldBuilder::orderBodiesByDepth() {
    if (!depthOrderDirty_) return;
    // The stable sort keeps bodies of equal depth in their existing order. depth_ is set by
    // createBody, which also requests the sort.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const RigidBody2D* a, const RigidBody2D* b) { return a->depth_ < b->depth_; });
    depthOrderDirty_ = false;
}

// --- building ---------------------------------------------------------------------------------------

void WorldBuilder::flush() {
    if (!pending_) return;
    pending_ = false;
    // Bodies come first because bodyFor attaches a collider to a body that exists. Refused bodies
    // have none, so they get another try here.
    for (RigidBody2D* rb : bodies_)
        if (!rb->body_) createBody(*rb);
    // Chains whose geometry changed tell their neighbours (old and new joints) to refresh their ghosts.
    for (size_t i = 0; i < edges_.size(); ++i) {
        EdgeCollider2D* e = edges_[i];
        if (!e->dirty_ || !e->propagate_) continue;
        if (e->built_) {
            markNeighbours(e->builtEnds_[0]);
            markNeighbours(e->builtEnds_[1]);
        }
        auto wp = e->worldPoints();
        if (wp.size() >= 2) {
            markNeighbours(wp.front());
            markNeighbours(wp.back());
        }
    }
    contacts_.setRebuilding(true);  // contacts that the rebuild ends are held, not forgotten
    for (Collider2D* c : colliders_) {
        if (!c->dirty_) continue;
        destroyFixtures(*c);
        buildCollider(*c);
    }
    contacts_.setRebuilding(false);
    // Masses wait until the fixtures are in place, since they derive from them. A body that gained
    // several colliders is computed once.
    for (RigidBody2D* rb : bodies_)
        if (rb->massDirty_) applyMass(*rb);
    // Joints come last because they need the Box2D bodies at both ends.
    for (Joint2D* j : joints_)
        if (j->dirty_) buildJoint(*j);
    // Building colliders has set pending_ again for masses that are applied by now; clearing it
    // lets the next flush return at once.
    pending_ = false;
}

void WorldBuilder::createBody(RigidBody2D& rb) {
    ++changes_;
    Node& n = rb.node();
    FieldCheck check;
    checkPose(check, n);
    checkSettings(check, rb);
    check.range("velocity", rb.pendingVelocity_.x, -kMaxSpeed, kMaxSpeed)
        .range("velocity", rb.pendingVelocity_.y, -kMaxSpeed, kMaxSpeed)
        .range("angularVelocity", rb.pendingAngularVelocity_, -kMaxTurnRate, kMaxTurnRate);
    if (!check.ok()) {
        // A refused body is tried at each flush that has work, so its colliders are marked on the
        // first refusal alone and not rebuilt each time.
        if (!rb.refused_) markSubtreeDirty(n);  // its colliders are left out with it
        rb.refused_ = true;
        refuse(rb, check.problem(), "the body is left out, with its colliders");
        return;
    }
    rb.refused_ = false;
    refusals_.erase(&rb);
    b2BodyDef def;
    // Kinematic bodies are created as dynamic ones too; applySettings takes away their gravity and
    // damping, and buildCollider makes their fixtures sensors.
    def.type = rb.bodyType == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    Vec3 p = n.position();
    def.position.Set(p.x, p.y);
    def.angle = accumulatedAngle(rb.keptAngle_, n.eulerZ());  // whole turns survive a rebuild
    // destroyBody stores the velocities in these pending fields, so a rebuilt body moves on as
    // before. The angular one is kept in degrees per second and converted here.
    def.linearVelocity.Set(rb.pendingVelocity_.x, rb.pendingVelocity_.y);
    def.angularVelocity = rb.pendingAngularVelocity_ * kDeg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    rb.builtType_ = rb.bodyType;
    // Accepted masses are 0 or more, so -1 matches none of them and makes applySettings treat
    // gravity and mass as not yet applied.
    rb.builtMass_ = -1;
    applySettings(rb);
    rb.syncedVersion_ = n.transformVersion();
    rb.depth_ = depthOf(n);
    rb.massDirty_ = true;
    depthOrderDirty_ = true;
    // Colliders below this node may now belong to this body instead of one further up or their own
    // static body.
    markSubtreeDirty(n);
    // Joints that had to wait for this body, at either end, are tried again.
    for (Joint2D* j : joints_)
        if (!j->joint_ && (&j->node() == &n || j->connectedBody.get() == &rb)) j->dirty_ = true;
}

void WorldBuilder::destroyBody(RigidBody2D& rb) {
    if (!rb.body_) return;
    ++changes_;
    // Destroying a body also destroys its joints inside Box2D, so the joint components must let go
    // of their pointers first. They are marked to be rebuilt.
    for (b2JointEdge* je = rb.body_->GetJointList(); je; je = je->next)
        if (Joint2D* j = jointOf(je->joint)) {
            j->joint_ = nullptr;
            j->dirty_ = true;
            pending_ = true;
        }
    for (Collider2D* c : rb.colliders_) {
        // The fixtures die with the body. Emptying the list and rigidbody_ keeps destroyFixtures
        // from destroying them a second time.
        c->fixtures_.clear();
        c->rigidbody_ = nullptr;
        markDirty(*c, false);
    }
    rb.colliders_.clear();
    // The full angle is kept because the object's own rotation does not tell how many whole turns
    // the body has made.
    rb.keptAngle_ = rb.body_->GetAngle();
    if (rb.kinematicEmulated() || rb.bodyType == BodyType2D::Dynamic) {
        rb.pendingVelocity_ = toVec(rb.body_->GetLinearVelocity());
        rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() * kRad2Deg;
    }
    world_.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    // Colliders of this subtree re-attach to a body further up, or become static ground.
    markSubtreeDirty(rb.node());
}

void WorldBuilder::rebuildBody(RigidBody2D& rb) {
    // Rebuilding mode covers the destruction here; the new fixtures are built by a later flush,
    // which sets the mode itself.
    contacts_.setRebuilding(true);
    destroyBody(rb);
    contacts_.setRebuilding(false);
    createBody(rb);
}

void WorldBuilder::applySettings(RigidBody2D& rb) {
    b2Body* b = rb.body_;
    // An emulated kinematic body is moved by its velocity alone, so gravity and damping are held
    // at 0.
    bool kin = rb.kinematicEmulated();
    float g = kin ? 0 : rb.gravityScale;
    if (g != rb.builtGravity_ || rb.builtMass_ < 0) b->SetGravityScale(g);
    b->SetLinearDamping(kin ? 0 : rb.linearDamping);
    b->SetAngularDamping(kin ? 0 : rb.angularDamping);
    if (b->IsFixedRotation() != rb.fixedRotation) b->SetFixedRotation(rb.fixedRotation);
    rb.builtGravity_ = g;
    rb.builtLinDamp_ = rb.linearDamping;
    rb.builtAngDamp_ = rb.angularDamping;
    rb.builtFixed_ = rb.fixedRotation;
    if (rb.mass != rb.builtMass_) rb.massDirty_ = true;
}

void WorldBuilder::applyMass(RigidBody2D& rb) {
    rb.massDirty_ = false;
    rb.builtMass_ = rb.mass;
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // The mass is first derived from shapes and densities, which also gives the distribution that
    // an explicit mass is scaled from.
    b->ResetMassData();
    if (rb.mass <= 0 || rb.kinematicEmulated()) return;
    b2MassData md;
    b->GetMassData(&md);
    float cc = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        // Box2D gives the inertia about the body's origin, so the share due to the offset centre
        // is removed, the rest scaled by mass, and the share added for the new mass. With 2 kg, I
        // = 1 and cc = 0.25, the central part is 0.5; at 6 kg it becomes 1.5, and I = 1.5 + 6 *
        // 0.25 = 3.
        float centralI = md.I - md.mass * cc;
        md.I = centralI * (rb.mass / md.mass) + rb.mass * cc;
    } else {
        // Without mass from the shapes there is nothing to scale, so the centre is put at the
        // origin and the inertia at a tenth of the mass: 50 kg gives 5.
        md.center.SetZero();
        md.I = rb.mass * 0.1f;
    }
    md.mass = rb.mass;
    b->SetMassData(&md);
}

bool WorldBuilder::bodyFor(Collider2D& c, RigidBody2D*& rb) const {
    rb = nullptr;
    // The nearest built body on the node or above it wins. False means a refused body was met
    // first and the collider must be left out; true with rb still null means the collider becomes
    // static ground.
    for (Node* p = &c.node(); p; p = p->parent()) {
        RigidBody2D* r = p->getComponent<RigidBody2D>();
        if (r && r->world_ == &owner_ && r->refused_)
            return false;  // left out with its body (its line says why)
        if (r && r->world_ == &owner_ && r->body_) {
            rb = r;
            return true;
        }
    }
    return true;
}

bool WorldBuilder::acceptsCollider(Collider2D& c) {
    Node& n = c.node();
    FieldCheck check;
    checkPose(check, n);
    Vec3 scale = n.lossyScale();
    check.range("scale", scale.x, -kMaxCoordinate, kMaxCoordinate)
        .range("scale", scale.y, -kMaxCoordinate, kMaxCoordinate)
        .coordinate("offset", c.offset)
        .range("density", c.density, 0, kMaxDensity);
    c.checkFields(check);
    if (check.ok()) return true;
    c.syncedVersion_ = n.transformVersion();
    refuse(c, check.problem(), "the collider is left out");
    return false;
}

void WorldBuilder::buildCollider(Collider2D& c) {
    ++changes_;
    // The flags are cleared before the checks, so a refused collider is not tried again until
    // something marks it dirty. The caller must have destroyed the old fixtures.
    c.dirty_ = false;
    c.propagate_ = false;
    RigidBody2D* rb = nullptr;
    if (!bodyFor(c, rb) || !acceptsCollider(c)) return;
    Node& n = c.node();
    b2Body* body;
    if (rb) {
        body = rb->body_;
        rb->colliders_.push_back(&c);
        rb->massDirty_ = true;
        pending_ = true;  // the mass is applied by the caller's pass
    } else {
        // Without a body component the collider gets a static body of its own, placed at its
        // node's pose.
        b2BodyDef def;
        Vec3 p = n.position();
        def.position.Set(p.x, p.y);
        def.angle = n.eulerZ() * kDeg2Rad;
        body = c.ownBody_ = world_.CreateBody(&def);
    }
    c.rigidbody_ = rb;

    ShapeSink sink;
    sink.world = &owner_;
    sink.collider = &c;
    sink.body = body;
    sink.out = &c.fixtures_;
    placeInBody(c, *body, sink.m);
    // The placement is noted so that movedInBody can later tell whether the collider has shifted
    // within its body.
    std::copy(sink.m, sink.m + 6, c.builtPlace_);
    const PhysicsMaterial2D* mat = c.material();
    sink.def.friction = mat ? mat->friction : 0.4f;
    sink.def.restitution = mat ? mat->bounciness : 0.0f;
    sink.def.density = c.density;
    // A sensor reports touches but gets no response from Box2D's solver.
    sink.def.isSensor = c.isTrigger || (rb && rb->kinematicEmulated());
    c.builtLayer_ = std::clamp(n.layer(), 0, LayerTable::kCount - 1);
    c.addShapes(sink);
    if (!sink.check.ok()) {
        // Some shapes may have been added before the fault was found, so they are removed again,
        // along with the collider's own body if it has one.
        destroyFixtures(c);
        if (c.isEdge()) static_cast<EdgeCollider2D&>(c).built_ = false;
        c.syncedVersion_ = n.transformVersion();
        refuse(c, sink.check.problem(), "the collider is left out");
        return;
    }
    refusals_.erase(&c);
    if (rb) body->SetAwake(true);  // a sleeping body would not notice that its new fixtures still touch
    c.syncedVersion_ = n.transformVersion();
    c.builtScale_ = n.lossyScale();
    // Box2D does not wake sleepers for new ground, so those near it are woken.
    if (c.ownBody_) wakeTouching(c.ownBody_);
}

void WorldBuilder::placeInBody(const Collider2D& c, const b2Body& body, float m[6]) {
    const Node& n = c.node();
    auto toBody = [&](float x, float y) {
        Vec3 w = n.transformPoint({x + c.offset.x, y + c.offset.y, 0});
        return body.GetLocalPoint({w.x, w.y});
    };
    // An affine map is fixed by where it sends the origin and the two unit points. A collider 2 m
    // to the right of its body, with no turn, scale or offset, gives o = (2, 0) and m = {1, 0, 0,
    // 1, 2, 0}.
    b2Vec2 o = toBody(0, 0), ex = toBody(1, 0) - o, ey = toBody(0, 1) - o;
    const float v[6] = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    std::copy(v, v + 6, m);
}

bool WorldBuilder::movedInBody(const Collider2D& c) {
    RigidBody2D* rb = c.rigidbody_;
    // A collider on the body's own node moves with it, so there is no shift to measure.
    if (!rb || !rb->body_ || &rb->node() == &c.node()) return false;
    float m[6];
    placeInBody(c, *rb->body_, m);
    constexpr float kTolerance = 1e-4f;  // m (and its share of a unit axis): above the transforms' rounding
    for (int i = 0; i < 6; ++i)
        if (std::abs(m[i] - c.builtPlace_[i]) > kTolerance) return true;
    return false;
}

void WorldBuilder::destroyFixtures(Collider2D& c) {
    ++changes_;
    // A collider's own body takes its fixtures along when destroyed. On a shared body they are
    // removed one by one, and the mass has to be computed again.
    if (c.ownBody_) {
        world_.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    } else if (c.rigidbody_ && c.rigidbody_->body_) {
        for (b2Fixture* f : c.fixtures_) c.rigidbody_->body_->DestroyFixture(f);
        std::erase(c.rigidbody_->colliders_, &c);
        c.rigidbody_->massDirty_ = true;
        pending_ = true;
    }
    c.fixtures_.clear();
    c.rigidbody_ = nullptr;
}

void WorldBuilder::buildJoint(Joint2D& j) {
    // Cleared before the early returns: a joint whose body is not built yet rests until createBody
    // marks it again.
    j.dirty_ = false;
    destroyJoint(j);
    RigidBody2D* own = j.node().getComponent<RigidBody2D>();
    if (!own || own->world_ != &owner_ || !own->body_) return;
    b2Body* a = own->body_;
    b2Body* b = ground_;
    // A connected body that is gone drops the joint: it never falls back to pinning its body to the world.
    if (j.connectedBody.expired()) return;
    // Null here means that no connected body was set, so b stays the ground body and the joint
    // pins its body to the world.
    RigidBody2D* other = j.connectedBody.get();
    if (other == own) {
        refuse(j, "\"connectedBody\" is the joint's own body", "the joint is left out");
        return;
    }
    if (other) {
        if (other->world_ != &owner_ || !other->body_) return;
        b = other->body_;
    }
    FieldCheck check;
    check.coordinate("anchor", j.anchor).coordinate("connectedAnchor", j.connectedAnchor);
    j.checkFields(check);
    if (!check.ok()) {
        refuse(j, check.problem(), "the joint is left out");
        return;
    }
    refusals_.erase(&j);
    Vec3 wa = j.node().transformPoint({j.anchor.x, j.anchor.y, 0});
    Vec2 localA = toVec(a->GetLocalPoint({wa.x, wa.y}));
    Vec2 localB;
    if (j.autoConfigureConnectedAnchor) {
        // The same world point is expressed in both bodies, so the two anchors coincide when the
        // joint is made.
        localB = toVec(b->GetLocalPoint({wa.x, wa.y}));
    } else if (other) {
        Vec3 wb = other->node().transformPoint({j.connectedAnchor.x, j.connectedAnchor.y, 0});
        localB = toVec(b->GetLocalPoint({wb.x, wb.y}));
    } else {
        // The ground body sits at the origin without rotation, so a world point is already in its
        // local space.
        localB = j.connectedAnchor;
    }
    j.joint_ = j.create(world_, a, b, localA, localB);
    if (j.joint_) {
        // The back pointer is what lets destroyBody find the component of a joint that Box2D is
        // about to destroy.
        j.joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
        j.apply();
    }
}

void WorldBuilder::destroyJoint(Joint2D& j) {
    if (!j.joint_) return;
    world_.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
}

void WorldBuilder::wakeTouching(b2Body* staticBody) {
    // Box2D lets sleeping bodies sleep through ground that appears or moves under them: every other
    // non-static body with a proxy whose box in the broad phase overlaps one of the body's child boxes is
    // woken. One query over all of those boxes together (a chain has a child per segment), then the test of
    // each proxy found against each child box, wakes exactly the bodies a query per child box would.
    std::vector<b2AABB> boxes;
    b2AABB all;
    for (b2Fixture* f = staticBody->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            const b2AABB& box = f->GetAABB(i);
            // A default b2AABB holds no usable bounds, so the first box starts the union.
            if (boxes.empty())
                all = box;
            else
                all.Combine(box);
            boxes.push_back(box);
        }
    if (boxes.empty()) return;
    struct Waker {
        const b2BroadPhase* broadPhase;
        const b2Body* self;
        const std::vector<b2AABB>* boxes;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Body* b = proxy->fixture->GetBody();
            // Returning true tells the broad phase to continue; false would end the query early.
            if (b == self || b->GetType() == b2_staticBody) return true;
            const b2AABB& fat = broadPhase->GetFatAABB(proxyId);
            // The union also covers gaps: a body between two distant boxes is found by the query
            // but overlaps neither, and must stay asleep.
            for (const b2AABB& box : *boxes)
                if (b2TestOverlap(fat, box)) {
                    b->SetAwake(true);
                    break;
                }
            return true;
        }
    };
    const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
    Waker waker{&broadPhase, staticBody, &boxes};
    broadPhase.Query(&waker, all);
}

std::optional<Vec2> WorldBuilder::ghostFor(const EdgeCollider2D& self, Vec2 worldEnd, bool leftEnd) const {
    for (const EdgeCollider2D* e : edges_) {
        // Points are read from the components, not from built fixtures, so the result does not
        // depend on which chain is rebuilt first.
        if (e == &self || e->twoSided || e->points.size() < 2 || !e->isActiveAndEnabled()) continue;
        size_t k = e->points.size();
        const Node& n = e->node();
        auto at = [&](size_t i) {
            Vec3 w = n.transformPoint({e->points[i].x + e->offset.x, e->points[i].y + e->offset.y, 0});
            return Vec2{w.x, w.y};
        };
        if (leftEnd) {
            // The ghost is the neighbour's vertex one step away from the shared end. If it runs
            // (0, 0), (5, 0), (10, 1) and this chain starts at (10, 1), the ghost is (5, 0). At
            // the right end, the neighbour must start there and gives its second point.
            if (distance(at(k - 1), worldEnd) < kJoinTolerance) return at(k - 2);
        } else {
            if (distance(at(0), worldEnd) < kJoinTolerance) return at(1);
        }
    }
    return std::nullopt;
}

}  // namespace eng::physics_detail
