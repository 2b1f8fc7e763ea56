/*
 * Turns the current state of a Box2D world into a flat list of coloured line segments. The list is
 * emptied first. A walk over bodies and their fixtures then strokes the shape outlines, Box2D's
 * own debug drawing is borrowed for the joints through a temporary b2Draw, and a walk over the
 * contact list adds the contact normals. The passes append to the same vector, so strokes come out
 * in the order shapes, joints, contacts.
 */
#include "engine/physics/detail/DebugStrokes.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/UserData.h"

namespace eng::physics_detail {

namespace {

using Kind = DebugLine2D::Kind;

/// Box2D draws the joints; the shapes and contacts are stroked here.
class JointStrokes : public b2Draw {
public:
    // With e_jointBit as the sole flag, b2World::DebugDraw calls back for joints and leaves out
    // shapes, boxes and centres of mass.
    explicit JointStrokes(std::vector<DebugLine2D>& out) : out_(out) { SetFlags(e_jointBit); }
    void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override {
        // The modulo closes the outline: with n = 4, the last segment runs from vertex 3 back to
        // vertex 0.
        for (int32 i = 0; i < n; ++i) DrawSegment(v[i], v[(i + 1) % n], c);
    }
    void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { DrawPolygon(v, n, c); }
    // b2Draw declares its drawing calls pure virtual, so even the ones that contribute no strokes
    // need a body here.
    void DrawCircle(const b2Vec2&, float, const b2Color&) override {}
    void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override {}
    // The other drawing calls that leave strokes end up here. The colour Box2D passes is dropped,
    // so joints share one colour whatever their type.
    void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color&) override {
        out_.push_back({toVec(a), toVec(b), Color{0.35f, 0.6f, 1, 1}, Kind::Joint});
    }
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2& p, float, const b2Color& c) override {
        // A point has no length of its own, so it becomes a cross 0.1 m wide and high.
        DrawSegment(p - b2Vec2(0.05f, 0), p + b2Vec2(0.05f, 0), c);
        DrawSegment(p - b2Vec2(0, 0.05f), p + b2Vec2(0, 0.05f), c);
    }

private:
    std::vector<DebugLine2D>& out_;
};

/// The outline of one fixture's shape, in world coordinates.
void strokeShape(const b2Shape& s, const b2Transform& xf, Color col, Kind kind,
                 std::vector<DebugLine2D>& out) {
    auto line = [&](b2Vec2 a, b2Vec2 b, Color c) { out.push_back({toVec(a), toVec(b), c, kind}); };
    switch (s.GetType()) {
        case b2Shape::e_circle: {
            auto& cs = static_cast<const b2CircleShape&>(s);
            b2Vec2 centre = b2Mul(xf, cs.m_p);
            constexpr int kSides = 24;
            for (int i = 0; i < kSides; ++i) {
                // Each side spans 360 / 24 = 15 degrees. One side's t1 is computed exactly like
                // the next side's t0, so the outline has no gaps.
                float t0 = 2 * kPi * static_cast<float>(i) / kSides;
                float t1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
                line(centre + cs.m_radius * b2Vec2(std::cos(t0), std::sin(t0)),
                     centre + cs.m_radius * b2Vec2(std::cos(t1), std::sin(t1)), col);
            }
            line(centre, centre + cs.m_radius * xf.q.GetXAxis(), col);  // shows the spin
            break;
        }
        case b2Shape::e_polygon: {
            auto& ps = static_cast<const b2PolygonShape&>(s);
            for (int i = 0; i < ps.m_count; ++i)
                line(b2Mul(xf, ps.m_vertices[i]), b2Mul(xf, ps.m_vertices[(i + 1) % ps.m_count]), col);
            break;
        }
        case b2Shape::e_edge: {
            auto& es = static_cast<const b2EdgeShape&>(s);
            line(b2Mul(xf, es.m_vertex1), b2Mul(xf, es.m_vertex2), col);
            break;
        }
        case b2Shape::e_chain: {
            auto& ch = static_cast<const b2ChainShape&>(s);
            // A chain is stroked as an open line: 4 vertices give 3 segments.
            for (int i = 0; i + 1 < ch.m_count; ++i)
                line(b2Mul(xf, ch.m_vertices[i]), b2Mul(xf, ch.m_vertices[i + 1]), col);
            // The ghost segments, which smooth collisions at the chain's ends, are not solid
            // themselves and are drawn at 35% opacity to tell them apart.
            Color ghost{col.x, col.y, col.z, 0.35f};
            line(b2Mul(xf, ch.m_prevVertex), b2Mul(xf, ch.m_vertices[0]), ghost);
            line(b2Mul(xf, ch.m_vertices[ch.m_count - 1]), b2Mul(xf, ch.m_nextVertex), ghost);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void debugStrokes(b2World& world, std::vector<DebugLine2D>& out) {
    out.clear();
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& xf = body->GetTransform();
        // Static is tested first, so the awake and asleep colours are left to bodies that can
        // move.
        Color solid = body->GetType() == b2_staticBody ? Color{0.3f, 0.95f, 0.3f, 1}
                      : body->IsAwake()                ? Color{1, 0.6f, 0.15f, 1}
                                                       : Color{0.6f, 0.6f, 0.6f, 1};
        // Fixtures on a body component's Box2D body are that body's colliders.
        const RigidBody2D* rb = rigidbodyOf(body);
        // rb is null for bodies that carry no component, such as a static collider's own, and
        // those count as not kinematic.
        const bool kinematic = rb && rb->bodyType == BodyType2D::Kinematic;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = colliderOf(f);
            bool trigger = c && c->isTrigger;
            // Trigger wins over kinematic, and kinematic over the body's state: a trigger on a
            // kinematic body gets the trigger colour.
            Color col = trigger ? Color{0.2f, 0.9f, 1, 1} : c && kinematic ? Color{0.8f, 0.45f, 1, 1} : solid;
            strokeShape(*f->GetShape(), xf, col, trigger ? Kind::Trigger : Kind::Collider, out);
        }
    }
    JointStrokes joints(out);
    // The world holds a bare pointer to this local object, so it must be reset before the function
    // returns, or a later DebugDraw would call into a dead object.
    world.SetDebugDraw(&joints);
    world.DebugDraw();
    world.SetDebugDraw(nullptr);
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        // Box2D lists a contact as soon as two fixtures' broad-phase boxes overlap, so pairs that
        // do not touch yet have to be skipped.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2WorldManifold wm;
        // The world manifold gives a unit normal, so each contact stroke is 1 m long. Just the
        // first pointCount entries of wm.points are meaningful.
        c->GetWorldManifold(&wm);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i)
            out.push_back(
                {toVec(wm.points[i]), toVec(wm.points[i] + wm.normal), {1, 0.15f, 0.15f, 1}, Kind::Contact});
    }
}

}  // namespace eng::physics_detail
