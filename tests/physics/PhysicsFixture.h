/*
 * Builders place nodes with colliders and bodies straight into the engine's scene; a test then
 * advances time through run() or engine_.frame(0) and reads the outcome off the pointers the
 * builders returned. Setting a field on a returned body or collider before the next frame
 * configures it for the simulation. A Probe added to a node gathers the contact events of those
 * frames for later checks. GoogleTest constructs a fresh fixture for each test, so bodies, layers
 * and clock do not carry over from one test to the next.
 */
#pragma once
// A headless engine and small builders for physics tests.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace physics_test {

/// Records every contact event its object receives.
class Probe : public eng::Component {
public:
    struct Hit {
        std::string other;
        eng::Vec2 normal;
        eng::Vec2 relativeVelocity;
        size_t points = 0;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> triggers;

    // Keeps the name as a string of its own, so a hit stays readable after the other object is
    // destroyed. Only the first contact's normal is kept; a collision without contacts records a
    // zero normal and points 0.
    void onCollisionEnter(const eng::Collision2D& c) override {
        collisions.push_back({c.other->name(), c.contacts.empty() ? eng::Vec2{} : c.contacts[0].normal,
                              c.relativeVelocity, c.contacts.size()});
    }
    void onTriggerEnter(const eng::Trigger2D& t) override { triggers.push_back(t.other->name()); }
};

class PhysicsTest : public ::testing::Test {
public:
    // Static because the constructor calls it to build engine_, before that member exists.
    static eng::EngineConfig config() {
        return test::testConfig(std::filesystem::temp_directory_path() / "dr_tests_physics");
    }

protected:
    PhysicsTest() : engine_(config()) {}

    eng::Scene& scene() { return engine_.scene(); }
    eng::PhysicsWorld& world() { return scene().extension<eng::PhysicsWorld>(); }
    int layer(const char* name) const { return engine_.layers().layer(name); }

    /// Runs whole frames covering s seconds of game time.
    void run(float s) {
        // Adding 0.5 before the cast rounds to the nearest frame. At 1/60 s a frame, run(0.05f)
        // gives about 3.5, cut to 3, where a quotient of 2.9999 alone would be cut to 2.
        int frames = static_cast<int>(s / engine_.time().fixedFrameTime() + 0.5f);
        for (int i = 0; i < frames; ++i) engine_.frame(0);
    }

    eng::Node* node(const char* name, eng::Vec2 pos, const char* layerName = "Default") {
        eng::Node* n = scene().createNode(name);
        n->setPosition({pos.x, pos.y, 0});
        n->setLayer(layer(layerName));
        return n;
    }
    /// Static ground: a one-sided chain through the points (world coordinates, object at the origin).
    eng::EdgeCollider2D* ground(const char* name, std::vector<eng::Vec2> pts,
                                const char* layerName = "地形") {
        // No RigidBody2D is added here, unlike in ball() and box().
        auto* e = node(name, {0, 0}, layerName)->addComponent<eng::EdgeCollider2D>();
        e->setPoints(std::move(pts));
        return e;
    }
    eng::RigidBody2D* ball(const char* name, eng::Vec2 pos, float radius, const char* layerName = "Default") {
        eng::Node* n = node(name, pos, layerName);
        auto* rb = n->addComponent<eng::RigidBody2D>();
        n->addComponent<eng::CircleCollider2D>()->radius = radius;
        return rb;
    }
    eng::RigidBody2D* box(const char* name, eng::Vec2 pos, eng::Vec2 size,
                          const char* layerName = "Default") {
        eng::Node* n = node(name, pos, layerName);
        auto* rb = n->addComponent<eng::RigidBody2D>();
        n->addComponent<eng::BoxCollider2D>()->size = size;
        return rb;
    }

public:
    eng::Engine engine_;
};

}  // namespace physics_test
