#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/FieldCheck.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

namespace {

constexpr float kJoinTolerance = 1e-3f;  // m: chain ends closer than this are joined
// Steps within which a pair whose contact a rebuild ended may touch again without a new collision: ground
// moved down by a hair leaves what rests on it in the air for a step or two.
constexpr int kHoldSteps = 3;

Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
Joint2D* jointOf(b2Joint* j) {
    return reinterpret_cast<Joint2D*>(j->GetUserData().pointer);
}
Vec2 toVec(b2Vec2 v) {
    return {v.x, v.y};
}

using physics_detail::FieldCheck;

/// The pose of an object as the physics world takes it.
void checkPose(FieldCheck& check, const Node& n) {
    check.coordinate("position", n.position().xy()).range("rotation", n.eulerAngles().z, -1e6f, 1e6f);
}

/// The settings of a body that Box2D takes as they are.
void checkSettings(FieldCheck& check, const RigidBody2D& rb) {
    check.range("mass", rb.mass, 0, physics_detail::kMaxMass)
        .range("gravityScale", rb.gravityScale, -1e3f, 1e3f)
        .range("linearDamping", rb.linearDamping, 0, 1e6f)
        .range("angularDamping", rb.angularDamping, 0, 1e6f);
}

/// The body angle (rad) closest to `current` that shows the object's z angle: keeps whole turns.
float accumulatedAngle(float current, float objectDeg) {
    float target = objectDeg * kDeg2Rad;
    float d = std::remainder(target - current, 2 * kPi);
    return current + d;
}

std::pair<const Collider2D*, const Collider2D*> pairKey(const Collider2D* a, const Collider2D* b) {
    return std::less<const Collider2D*>()(a, b) ? std::make_pair(a, b) : std::make_pair(b, a);
}

int depthOf(const Node& n) {
    int d = 0;
    for (const Node* p = n.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

struct PhysicsWorld::Event {
    Ref<Collider2D> a, b;
    bool trigger = false;
    Vec2 relativeVelocity;                 // b's minus a's
    std::vector<ContactPoint2D> contacts;  // normals from a toward b
};

class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* c) override { w_.beginContact(c); }
    void EndContact(b2Contact* c) override { w_.endContact(c); }
    /// The layer matrix decides (Box2D's own filter bits hold only 16 layers).
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = colliderOf(fa);
        Collider2D* b = colliderOf(fb);
        if (!a || !b) return true;
        return w_.scene_.engine().layers().collide(a->builtLayer_, b->builtLayer_);
    }

private:
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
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

Vec2 PhysicsWorld::gravity() const {
    return toVec(world_->GetGravity());
}
void PhysicsWorld::setGravity(Vec2 g) {
    world_->SetGravity({g.x, g.y});
}
size_t PhysicsWorld::bodyCount() const {
    return static_cast<size_t>(world_->GetBodyCount());
}

// --- registration -----------------------------------------------------------------------------------

void PhysicsWorld::add(RigidBody2D& rb) {
    if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end()) bodies_.push_back(&rb);
    rb.world_ = this;
    rb.refused_ = false;
    pending_ = true;
    depthOrderDirty_ = true;
}

void PhysicsWorld::remove(RigidBody2D& rb) {
    // Its colliders go on as static ground (or on a body further up): what they touch is no new contact.
    rebuilding_ = true;
    destroyBody(rb);
    rebuilding_ = false;
    std::erase(bodies_, &rb);
    refusals_.erase(&rb);
    rb.refused_ = false;
    markSubtreeDirty(rb.node());  // colliders left out with it come back on a body further up, or as ground
}

void PhysicsWorld::add(Collider2D& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) {
        colliders_.push_back(&c);
        if (c.isEdge()) edges_.push_back(static_cast<EdgeCollider2D*>(&c));
    }
    c.world_ = this;
    markDirty(c, true);
}

void PhysicsWorld::remove(Collider2D& c) {
    destroyFixtures(c);
    if (c.isEdge()) {
        auto& e = static_cast<EdgeCollider2D&>(c);
        std::erase(edges_, &e);
        if (e.built_) {
            markNeighbours(e.builtEnds_[0]);
            markNeighbours(e.builtEnds_[1]);
        }
        e.built_ = false;
    }
    std::erase(colliders_, &c);
    refusals_.erase(&c);
    std::erase_if(held_, [&](const auto& h) { return h.first.first == &c || h.first.second == &c; });
    c.dirty_ = false;
}

void PhysicsWorld::add(Joint2D& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
    j.world_ = this;
    j.dirty_ = true;
    pending_ = true;
}

void PhysicsWorld::remove(Joint2D& j) {
    destroyJoint(j);
    std::erase(joints_, &j);
    refusals_.erase(&j);
    j.dirty_ = false;
}

void PhysicsWorld::componentRemoved(Component& c) {
    if (auto* rb = dynamic_cast<RigidBody2D*>(&c)) {
        if (rb->world_ == this) remove(*rb);
    } else if (auto* col = dynamic_cast<Collider2D*>(&c)) {
        if (col->world_ == this) remove(*col);
    } else if (auto* j = dynamic_cast<Joint2D*>(&c)) {
        if (j->world_ == this) remove(*j);
    }
}

void PhysicsWorld::markDirty(Collider2D& c, bool propagate) {
    c.dirty_ = true;
    c.propagate_ = c.propagate_ || propagate;
    pending_ = true;
}

void PhysicsWorld::refuse(const Component& c, const std::string& problem, const char* outcome) {
    std::string& last = refusals_[&c];
    if (last == problem) return;
    last = problem;
    log::error("object \"" + c.node().path() + "\", " + c.typeName() + ": " + problem + "; " + outcome);
}

void PhysicsWorld::markSubtreeDirty(Node& root) {
    for (Collider2D* c : colliders_)
        if (c->node().isChildOf(&root)) markDirty(*c, false);
}

void PhysicsWorld::markNeighbours(Vec2 end) {
    for (EdgeCollider2D* e : edges_) {
        if (e->twoSided || e->points.size() < 2 || !e->built_) continue;
        if (distance(e->builtEnds_[0], end) < kJoinTolerance ||
            distance(e->builtEnds_[1], end) < kJoinTolerance)
            markDirty(*e, false);
    }
}

// --- building ---------------------------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (!pending_) return;
    pending_ = false;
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
    rebuilding_ = true;  // contacts that the rebuild ends are held, not forgotten
    for (Collider2D* c : colliders_) {
        if (!c->dirty_) continue;
        destroyFixtures(*c);
        buildCollider(*c);
    }
    rebuilding_ = false;
    for (RigidBody2D* rb : bodies_)
        if (rb->massDirty_) applyMass(*rb);
    for (Joint2D* j : joints_)
        if (j->dirty_) buildJoint(*j);
    pending_ = false;
}

void PhysicsWorld::createBody(RigidBody2D& rb) {
    Node& n = rb.node();
    FieldCheck check;
    checkPose(check, n);
    checkSettings(check, rb);
    check.range("velocity", rb.pendingVelocity_.x, -physics_detail::kMaxSpeed, physics_detail::kMaxSpeed)
        .range("velocity", rb.pendingVelocity_.y, -physics_detail::kMaxSpeed, physics_detail::kMaxSpeed)
        .range("angularVelocity", rb.pendingAngularVelocity_, -physics_detail::kMaxTurnRate,
               physics_detail::kMaxTurnRate);
    if (!check.ok()) {
        if (!rb.refused_) markSubtreeDirty(n);  // its colliders are left out with it
        rb.refused_ = true;
        refuse(rb, check.problem(), "the body is left out, with its colliders");
        return;
    }
    rb.refused_ = false;
    refusals_.erase(&rb);
    b2BodyDef def;
    def.type = rb.bodyType == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    Vec3 p = n.position();
    def.position.Set(p.x, p.y);
    def.angle = accumulatedAngle(rb.keptAngle_, n.eulerAngles().z);  // whole turns survive a rebuild
    def.linearVelocity.Set(rb.pendingVelocity_.x, rb.pendingVelocity_.y);
    def.angularVelocity = rb.pendingAngularVelocity_ * kDeg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    rb.builtType_ = rb.bodyType;
    rb.builtMass_ = -1;
    applySettings(rb);
    rb.syncedVersion_ = n.transformVersion();
    rb.depth_ = depthOf(n);
    rb.massDirty_ = true;
    depthOrderDirty_ = true;
    markSubtreeDirty(n);
    for (Joint2D* j : joints_)
        if (!j->joint_ && (&j->node() == &n || j->connectedBody.get() == &rb)) j->dirty_ = true;
}

void PhysicsWorld::destroyBody(RigidBody2D& rb) {
    if (!rb.body_) return;
    for (b2JointEdge* je = rb.body_->GetJointList(); je; je = je->next)
        if (Joint2D* j = jointOf(je->joint)) {
            j->joint_ = nullptr;
            j->dirty_ = true;
            pending_ = true;
        }
    for (Collider2D* c : rb.colliders_) {
        c->fixtures_.clear();
        c->rigidbody_ = nullptr;
        markDirty(*c, false);
    }
    rb.colliders_.clear();
    rb.keptAngle_ = rb.body_->GetAngle();
    if (rb.kinematicEmulated() || rb.bodyType == BodyType2D::Dynamic) {
        rb.pendingVelocity_ = toVec(rb.body_->GetLinearVelocity());
        rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() * kRad2Deg;
    }
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    // Colliders of this subtree re-attach to a body further up, or become static ground.
    markSubtreeDirty(rb.node());
}

void PhysicsWorld::applySettings(RigidBody2D& rb) {
    b2Body* b = rb.body_;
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

void PhysicsWorld::applyMass(RigidBody2D& rb) {
    rb.massDirty_ = false;
    rb.builtMass_ = rb.mass;
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    if (rb.mass <= 0 || rb.kinematicEmulated()) return;
    b2MassData md;
    b->GetMassData(&md);
    float cc = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        float centralI = md.I - md.mass * cc;
        md.I = centralI * (rb.mass / md.mass) + rb.mass * cc;
    } else {
        md.center.SetZero();
        md.I = rb.mass * 0.1f;
    }
    md.mass = rb.mass;
    b->SetMassData(&md);
}

void PhysicsWorld::buildCollider(Collider2D& c) {
    c.dirty_ = false;
    c.propagate_ = false;
    Node& n = c.node();
    RigidBody2D* rb = nullptr;
    for (Node* p = &n; p; p = p->parent()) {
        RigidBody2D* r = p->getComponent<RigidBody2D>();
        if (r && r->world_ == this && r->refused_) return;  // left out with its body (its line says why)
        if (r && r->world_ == this && r->body_) {
            rb = r;
            break;
        }
    }
    FieldCheck check;
    checkPose(check, n);
    Vec3 scale = n.lossyScale();
    check.range("scale", scale.x, -physics_detail::kMaxCoordinate, physics_detail::kMaxCoordinate)
        .range("scale", scale.y, -physics_detail::kMaxCoordinate, physics_detail::kMaxCoordinate)
        .coordinate("offset", c.offset)
        .range("density", c.density, 0, physics_detail::kMaxDensity);
    c.checkFields(check);
    if (!check.ok()) {
        c.syncedVersion_ = n.transformVersion();
        refuse(c, check.problem(), "the collider is left out");
        return;
    }
    b2Body* body;
    if (rb) {
        body = rb->body_;
        rb->colliders_.push_back(&c);
        rb->massDirty_ = true;
        pending_ = true;  // the mass is applied by the caller's pass
    } else {
        b2BodyDef def;
        Vec3 p = n.position();
        def.position.Set(p.x, p.y);
        def.angle = n.eulerAngles().z * kDeg2Rad;
        body = c.ownBody_ = world_->CreateBody(&def);
    }
    c.rigidbody_ = rb;

    ShapeSink sink;
    sink.world = this;
    sink.collider = &c;
    sink.body = body;
    sink.out = &c.fixtures_;
    auto toBody = [&](float x, float y) {
        Vec3 w = n.transformPoint({x + c.offset.x, y + c.offset.y, 0});
        return body->GetLocalPoint({w.x, w.y});
    };
    b2Vec2 o = toBody(0, 0), ex = toBody(1, 0) - o, ey = toBody(0, 1) - o;
    float m[6] = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    std::copy(m, m + 6, sink.m);
    const PhysicsMaterial2D* mat = c.material();
    sink.def.friction = mat ? mat->friction : 0.4f;
    sink.def.restitution = mat ? mat->bounciness : 0.0f;
    sink.def.density = c.density;
    sink.def.isSensor = c.isTrigger || (rb && rb->kinematicEmulated());
    c.builtLayer_ = std::clamp(n.layer(), 0, LayerTable::kCount - 1);
    c.addShapes(sink);
    if (!sink.check.ok()) {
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
    if (c.ownBody_) wakeTouching(c.ownBody_);
}

void PhysicsWorld::destroyFixtures(Collider2D& c) {
    if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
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

void PhysicsWorld::buildJoint(Joint2D& j) {
    j.dirty_ = false;
    destroyJoint(j);
    RigidBody2D* own = j.node().getComponent<RigidBody2D>();
    if (!own || own->world_ != this || !own->body_) return;
    b2Body* a = own->body_;
    b2Body* b = ground_;
    // A connected body that is gone drops the joint: it never falls back to pinning its body to the world.
    if (j.connectedBody.expired()) return;
    RigidBody2D* other = j.connectedBody.get();
    if (other == own) {
        refuse(j, "\"connectedBody\" is the joint's own body", "the joint is left out");
        return;
    }
    if (other) {
        if (other->world_ != this || !other->body_) return;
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
        localB = toVec(b->GetLocalPoint({wa.x, wa.y}));
    } else if (other) {
        Vec3 wb = other->node().transformPoint({j.connectedAnchor.x, j.connectedAnchor.y, 0});
        localB = toVec(b->GetLocalPoint({wb.x, wb.y}));
    } else {
        localB = j.connectedAnchor;
    }
    j.joint_ = j.create(*world_, a, b, localA, localB);
    if (j.joint_) {
        j.joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
        j.apply();
    }
}

void PhysicsWorld::destroyJoint(Joint2D& j) {
    if (!j.joint_) return;
    world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
}

void PhysicsWorld::wakeTouching(b2Body* staticBody) {
    // Box2D lets sleeping bodies sleep through ground that appears or moves under them.
    struct Waker : b2QueryCallback {
        b2Body* self;
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody() != self && f->GetBody()->GetType() != b2_staticBody)
                f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    waker.self = staticBody;
    for (b2Fixture* f = staticBody->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) world_->QueryAABB(&waker, f->GetAABB(i));
}

std::optional<Vec2> PhysicsWorld::ghostFor(const EdgeCollider2D& self, Vec2 worldEnd, bool leftEnd) const {
    for (const EdgeCollider2D* e : edges_) {
        if (e == &self || e->twoSided || e->points.size() < 2 || !e->isActiveAndEnabled()) continue;
        size_t k = e->points.size();
        const Node& n = e->node();
        auto at = [&](size_t i) {
            Vec3 w = n.transformPoint({e->points[i].x + e->offset.x, e->points[i].y + e->offset.y, 0});
            return Vec2{w.x, w.y};
        };
        if (leftEnd) {
            if (distance(at(k - 1), worldEnd) < kJoinTolerance) return at(k - 2);
        } else {
            if (distance(at(0), worldEnd) < kJoinTolerance) return at(1);
        }
    }
    return std::nullopt;
}

// --- the step ---------------------------------------------------------------------------------------

void PhysicsWorld::syncBeforeStep(float dt) {
    for (RigidBody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) {
            if (rb->refused_) pending_ = true;  // try again: code may have put its values right
            continue;
        }
        if (rb->bodyType != rb->builtType_) {
            rebuilding_ = true;
            destroyBody(*rb);
            rebuilding_ = false;
            createBody(*rb);
            continue;
        }
        if (rb->gravityScale != rb->builtGravity_ || rb->linearDamping != rb->builtLinDamp_ ||
            rb->angularDamping != rb->builtAngDamp_ || rb->fixedRotation != rb->builtFixed_ ||
            rb->mass != rb->builtMass_) {
            FieldCheck check;
            checkSettings(check, *rb);
            if (check.ok())
                applySettings(*rb);
            else
                refuse(*rb, check.problem(), "the change is ignored");
        }
        Node& n = rb->node();
        uint64_t v = n.transformVersion();
        if (v != rb->syncedVersion_) {
            FieldCheck pose;
            checkPose(pose, n);
            if (!pose.ok()) {
                refuse(*rb, pose.problem(), "the move is ignored");
                rb->syncedVersion_ = v;  // the body's own pose goes back to the object after the step
            }
        }
        if (v != rb->syncedVersion_) {
            Vec3 p = n.position();
            b->SetTransform({p.x, p.y}, accumulatedAngle(b->GetAngle(), n.eulerAngles().z));
            b->SetAwake(true);
            rb->syncedVersion_ = v;
        }
        if (rb->movePos_ || rb->moveRot_) {
            b2Vec2 vel = b->GetLinearVelocity();
            float w = b->GetAngularVelocity();
            if (rb->movePos_) vel = (1 / dt) * (b2Vec2(rb->movePos_->x, rb->movePos_->y) - b->GetPosition());
            if (rb->moveRot_) w = (accumulatedAngle(b->GetAngle(), *rb->moveRot_) - b->GetAngle()) / dt;
            b->SetLinearVelocity(vel);
            b->SetAngularVelocity(w);
        }
    }
    for (Collider2D* c : colliders_) {
        if (c->dirty_) continue;
        Node& n = c->node();
        if (n.layer() != c->builtLayer_) {
            c->builtLayer_ = std::clamp(n.layer(), 0, LayerTable::kCount - 1);
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        if (!c->ownBody_) continue;
        uint64_t v = n.transformVersion();
        if (v == c->syncedVersion_) continue;
        FieldCheck pose;
        checkPose(pose, n);
        if (c->isEdge()) {
            markDirty(*c, true);  // ghost vertices depend on where the neighbours are
        } else if (n.lossyScale() != c->builtScale_ || !pose.ok()) {  // the rebuild says what is wrong
            markDirty(*c, false);
        } else {
            Vec3 p = n.position();
            c->ownBody_->SetTransform({p.x, p.y}, n.eulerAngles().z * kDeg2Rad);
            c->syncedVersion_ = v;
            wakeTouching(c->ownBody_);
        }
    }
    flush();
    for (Joint2D* j : joints_) {
        if (!j->joint_) continue;
        FieldCheck check;
        j->checkFields(check);
        if (check.ok())
            j->apply();
        else
            refuse(*j, check.problem(), "the change is ignored");
    }
}

void PhysicsWorld::writeBack() {
    if (depthOrderDirty_) {
        std::stable_sort(bodies_.begin(), bodies_.end(),
                         [](const RigidBody2D* a, const RigidBody2D* b) { return a->depth_ < b->depth_; });
        depthOrderDirty_ = false;
    }
    for (RigidBody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        if (rb->movePos_ || rb->moveRot_) {
            // A body moved to a target keeps the velocity it had been given.
            if (rb->movePos_)
                b->SetLinearVelocity(rb->kinematicEmulated() ? b2Vec2_zero : b->GetLinearVelocity());
            if (rb->moveRot_ && rb->kinematicEmulated()) b->SetAngularVelocity(0);
            rb->movePos_.reset();
            rb->moveRot_.reset();
        }
        Node& n = rb->node();
        b2Vec2 p = b->GetPosition();
        Vec3 old = n.position();
        n.setPosition({p.x, p.y, old.z});
        n.setRotation(Quat::fromAngleZ(b->GetAngle() * kRad2Deg));
    }
    for (RigidBody2D* rb : bodies_)
        if (rb->body_) rb->syncedVersion_ = rb->node().transformVersion();
    for (Collider2D* c : colliders_)
        if (c->ownBody_) c->syncedVersion_ = c->node().transformVersion();
}

void PhysicsWorld::fixedStep(Scene&, float dt) {
    if (dt <= 0) return;
    syncBeforeStep(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    // Held pairs that have not touched again for a few steps have come apart.
    for (auto it = held_.begin(); it != held_.end();)
        it = --it->second <= 0 ? held_.erase(it) : std::next(it);
    writeBack();
    dispatch();
}

// --- contacts ---------------------------------------------------------------------------------------

void PhysicsWorld::beginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return;
    auto key = pairKey(a, b);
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
    b2Vec2 at =
        e.contacts.empty() ? ba->GetWorldCenter() : b2Vec2(e.contacts[0].point.x, e.contacts[0].point.y);
    e.relativeVelocity =
        toVec(bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at));
    events_.push_back(std::move(e));
}

void PhysicsWorld::endContact(b2Contact* contact) {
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
    Node* targets[2] = {&self.node(), body && &body->node() != &self.node() ? &body->node() : nullptr};
    for (Node* n : targets) {
        if (!n || !n->alive() || n->destroying() || !n->activeInHierarchy()) continue;
        std::vector<Ref<Component>> list;
        for (auto& c : n->components()) list.emplace_back(c.get());
        for (auto& r : list)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

void PhysicsWorld::dispatch() {
    if (events_.empty()) return;
    std::vector<Event> events;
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
                float s = side == 0 ? 1.0f : -1.0f;
                col.relativeVelocity = e.relativeVelocity * s;
                col.contacts = e.contacts;
                for (auto& p : col.contacts) p.normal = p.normal * -s;
                deliver(*self, self->attachedRigidbody(), [&](Component& c) { c.onCollisionEnter(col); });
            }
        }
    }
}

// --- debug view -------------------------------------------------------------------------------------

namespace {

/// Box2D draws the joints; the world draws shapes and contacts itself.
class JointStrokes : public b2Draw {
public:
    explicit JointStrokes(std::vector<DebugLine2D>& out) : out_(out) { SetFlags(e_jointBit); }
    void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override {
        for (int32 i = 0; i < n; ++i) DrawSegment(v[i], v[(i + 1) % n], c);
    }
    void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { DrawPolygon(v, n, c); }
    void DrawCircle(const b2Vec2&, float, const b2Color&) override {}
    void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override {}
    void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color&) override {
        out_.push_back({toVec(a), toVec(b), Color{0.35f, 0.6f, 1, 1}, DebugLine2D::Kind::Joint});
    }
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2& p, float, const b2Color& c) override {
        DrawSegment(p - b2Vec2(0.05f, 0), p + b2Vec2(0.05f, 0), c);
        DrawSegment(p - b2Vec2(0, 0.05f), p + b2Vec2(0, 0.05f), c);
    }

private:
    std::vector<DebugLine2D>& out_;
};

}  // namespace

void PhysicsWorld::debugLines(std::vector<DebugLine2D>& out) {
    flush();
    out.clear();
    using Kind = DebugLine2D::Kind;
    auto line = [&](b2Vec2 a, b2Vec2 b, Color c, Kind k) { out.push_back({toVec(a), toVec(b), c, k}); };
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& xf = body->GetTransform();
        Color solid = body->GetType() == b2_staticBody ? Color{0.3f, 0.95f, 0.3f, 1}
                      : body->IsAwake()                ? Color{1, 0.6f, 0.15f, 1}
                                                       : Color{0.6f, 0.6f, 0.6f, 1};
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = colliderOf(f);
            bool trigger = c && c->isTrigger;
            bool kinematic = c && c->rigidbody_ && c->rigidbody_->kinematicEmulated();
            Color col = trigger ? Color{0.2f, 0.9f, 1, 1} : kinematic ? Color{0.8f, 0.45f, 1, 1} : solid;
            Kind kind = trigger ? Kind::Trigger : Kind::Collider;
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: {
                    auto* cs = static_cast<const b2CircleShape*>(s);
                    b2Vec2 centre = b2Mul(xf, cs->m_p);
                    constexpr int kSides = 24;
                    for (int i = 0; i < kSides; ++i) {
                        float t0 = 2 * kPi * static_cast<float>(i) / kSides;
                        float t1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
                        line(centre + cs->m_radius * b2Vec2(std::cos(t0), std::sin(t0)),
                             centre + cs->m_radius * b2Vec2(std::cos(t1), std::sin(t1)), col, kind);
                    }
                    line(centre, centre + cs->m_radius * xf.q.GetXAxis(), col, kind);  // shows the spin
                    break;
                }
                case b2Shape::e_polygon: {
                    auto* ps = static_cast<const b2PolygonShape*>(s);
                    for (int i = 0; i < ps->m_count; ++i)
                        line(b2Mul(xf, ps->m_vertices[i]), b2Mul(xf, ps->m_vertices[(i + 1) % ps->m_count]),
                             col, kind);
                    break;
                }
                case b2Shape::e_edge: {
                    auto* es = static_cast<const b2EdgeShape*>(s);
                    line(b2Mul(xf, es->m_vertex1), b2Mul(xf, es->m_vertex2), col, kind);
                    break;
                }
                case b2Shape::e_chain: {
                    auto* ch = static_cast<const b2ChainShape*>(s);
                    for (int i = 0; i + 1 < ch->m_count; ++i)
                        line(b2Mul(xf, ch->m_vertices[i]), b2Mul(xf, ch->m_vertices[i + 1]), col, kind);
                    Color ghost{col.x, col.y, col.z, 0.35f};
                    line(b2Mul(xf, ch->m_prevVertex), b2Mul(xf, ch->m_vertices[0]), ghost, kind);
                    line(b2Mul(xf, ch->m_vertices[ch->m_count - 1]), b2Mul(xf, ch->m_nextVertex), ghost,
                         kind);
                    break;
                }
                default:
                    break;
            }
        }
    }
    JointStrokes joints(out);
    world_->SetDebugDraw(&joints);
    world_->DebugDraw();
    world_->SetDebugDraw(nullptr);
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i)
            line(wm.points[i], wm.points[i] + wm.normal, {1, 0.15f, 0.15f, 1}, Kind::Contact);
    }
}

// --- queries ----------------------------------------------------------------------------------------

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float length,
                                                  uint32_t layerMask, bool includeTriggers) {
    flush();
    Vec2 d = direction.normalized();
    if (!(length > 0) || d == Vec2{}) return std::nullopt;
    length = std::min(length, 1e5f);
    struct Callback : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        std::optional<RaycastHit2D> hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = colliderOf(f);
            if (!c || (c->isTrigger && !triggers) || !((mask >> c->node().layer()) & 1u)) return -1;
            hit = RaycastHit2D{toVec(point), toVec(normal), 0, fraction, &c->node(), c};
            return fraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    b2Vec2 p1(origin.x, origin.y);
    b2Vec2 p2(origin.x + d.x * length, origin.y + d.y * length);
    world_->RayCast(&cb, p1, p2);
    if (cb.hit) cb.hit->distance = cb.hit->fraction * length;
    return cb.hit;
}

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask, bool includeTriggers) {
    flush();
    struct Callback : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        bool triggers;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = colliderOf(f);
            if (!c || (c->isTrigger && !triggers) || !((mask >> c->node().layer()) & 1u)) return true;
            if (!f->TestPoint(p)) return true;
            found = c;
            return false;
        }
    } cb;
    cb.p.Set(point.x, point.y);
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = cb.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = cb.p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&cb, box);
    return cb.found;
}

}  // namespace eng
