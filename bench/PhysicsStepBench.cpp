// The physics step of a bike-like rig (a body, two wheels on motorised hinges, nine 17-point terrain chains),
// once through the engine (the scene's physics step: component walk, sync, Box2D, write-back, event dispatch)
// and once on bare Box2D with the same settings. The motor reverses every 150 steps so the rig keeps rolling
// over the terrain and never sleeps; every 600 steps it is put back at its start so that neither run drifts
// into a different (cheaper or dearer) state. Both report the rig body's x after the same number of steps
// (x_at_step_500, stepping on untimed if a run was shorter), so the report shows that they ran the same rig.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kReverseEvery = 150;
constexpr int kResetEvery = 600;     // the rig is put back at the start, so both runs stay on the course
constexpr float kMotorSpeed = 900;   // deg/s
constexpr float kMotorTorque = 150;  // N·m
constexpr int kReportStep = 500;     // the step after which both runs report the rig's x

/// Ground height of the test course at world x (m): gentle waves.
float groundHeight(float x) {
    return 0.3f * std::sin(x * 0.8f) + 0.1f * std::sin(x * 2.3f);
}

/// The 17 points of terrain piece n (x from -18 to 18 over the nine pieces), world coordinates.
std::vector<b2Vec2> piecePoints(int n) {
    std::vector<b2Vec2> pts;
    float cx = 4.0f * static_cast<float>(n) - 16;
    for (int i = 0; i < 17; ++i) {
        float x = cx - 2 + 4.0f * static_cast<float>(i) / 16;
        pts.emplace_back(x, groundHeight(x));
    }
    return pts;
}

void BM_PhysicsStepEngine(benchmark::State& state) {
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = true;
    cfg.logFile = false;
    cfg.dataDir = std::filesystem::temp_directory_path() / "dr_bench_physics";
    eng::Engine engine(cfg);
    eng::Scene& scene = engine.scene();
    for (int n = 0; n < 9; ++n) {
        eng::Node* piece = scene.createNode("terrain_" + std::to_string(n));
        piece->setLayer(engine.layers().layer("地形"));
        std::vector<eng::Vec2> pts;
        for (b2Vec2 p : piecePoints(n)) pts.push_back({p.x, p.y});
        piece->addComponent<eng::EdgeCollider2D>()->setPoints(pts);
    }
    eng::Node* bike = scene.createNode("bike");
    eng::Node* body = scene.createNode("carBody", bike);
    body->setLayer(engine.layers().layer("Bike"));
    body->setPosition({0, 1.2f, 0});
    auto* rb = body->addComponent<eng::RigidBody2D>();
    rb->mass = 90;
    body->addComponent<eng::BoxCollider2D>()->size = {2, 0.4f};
    eng::HingeJoint2D* hinges[2];
    for (int i = 0; i < 2; ++i) {
        float dx = i == 0 ? -0.75f : 0.75f;
        eng::Node* w = scene.createNode(i == 0 ? "rearWheel" : "frontWheel", bike);
        w->setLayer(engine.layers().layer(i == 0 ? "后车轮" : "前车轮"));
        w->setPosition({dx, 0.75f, 0});
        w->addComponent<eng::RigidBody2D>()->mass = 8;
        w->addComponent<eng::CircleCollider2D>()->radius = 0.3f;
        auto* h = w->addComponent<eng::HingeJoint2D>();
        h->connectedBody = rb;
        h->useMotor = true;
        h->motor = {kMotorSpeed, kMotorTorque};
        hinges[i] = h;
    }
    auto& world = scene.extension<eng::PhysicsWorld>();
    world.flush();
    eng::RigidBody2D* parts[3] = {rb, hinges[0]->node().getComponent<eng::RigidBody2D>(),
                                  hinges[1]->node().getComponent<eng::RigidBody2D>()};
    eng::Vec3 start[3];
    for (int i = 0; i < 3; ++i) start[i] = parts[i]->node().position();
    int step = 0;
    float reportedX = 0;
    auto stepOnce = [&] {
        if (++step % kReverseEvery == 0)
            for (auto* h : hinges) h->motor.motorSpeed = -h->motor.motorSpeed;
        if (step % kResetEvery == 0)
            for (int i = 0; i < 3; ++i) {
                parts[i]->node().setPosition(start[i]);
                parts[i]->node().setRotation({});
                parts[i]->setVelocity({});
                parts[i]->setAngularVelocity(0);
            }
        scene.physicsStep(kStep);
        if (step == kReportStep) reportedX = rb->position().x;
    };
    for (auto _ : state) stepOnce();
    while (step < kReportStep) stepOnce();  // untimed: the report needs the same step in every run
    state.counters["x_at_step_" + std::to_string(kReportStep)] = reportedX;
}
BENCHMARK(BM_PhysicsStepEngine);

void BM_PhysicsStepBareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef groundDef;
    for (int n = 0; n < 9; ++n) {
        b2Body* g = world.CreateBody(&groundDef);
        auto pts = piecePoints(n);
        std::vector<b2Vec2> rev(pts.rbegin(), pts.rend());
        b2Vec2 prev = rev[0] + (rev[0] - rev[1]), next = rev[16] + (rev[16] - rev[15]);
        if (n < 8) prev = piecePoints(n + 1)[1];
        if (n > 0) next = piecePoints(n - 1)[15];
        b2ChainShape chain;
        chain.CreateChain(rev.data(), 17, prev, next);
        g->CreateFixture(&chain, 0)->SetFriction(0.4f);
    }
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(0, 1.2f);
    bd.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(1, 0.2f);
    body->CreateFixture(&boxShape, 1)->SetFriction(0.4f);
    b2MassData md;
    body->GetMassData(&md);
    md.I *= 90 / md.mass;
    md.mass = 90;
    body->SetMassData(&md);
    b2RevoluteJoint* hinges[2];
    for (int i = 0; i < 2; ++i) {
        float dx = i == 0 ? -0.75f : 0.75f;
        bd.position.Set(dx, 0.75f);
        b2Body* w = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = 0.3f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.filter.groupIndex = -1;  // wheels and body ignore each other, as the layer matrix says
        w->CreateFixture(&fd);
        w->GetMassData(&md);
        md.I *= 8 / md.mass;
        md.mass = 8;
        w->SetMassData(&md);
        b2RevoluteJointDef jd;
        jd.Initialize(w, body, w->GetPosition());
        jd.enableMotor = true;
        jd.motorSpeed = kMotorSpeed * b2_pi / 180;
        jd.maxMotorTorque = kMotorTorque;
        hinges[i] = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    }
    b2Filter f = body->GetFixtureList()->GetFilterData();
    f.groupIndex = -1;
    body->GetFixtureList()->SetFilterData(f);
    b2Body* parts[3] = {body, hinges[0]->GetBodyA(), hinges[1]->GetBodyA()};
    b2Vec2 start[3];
    for (int i = 0; i < 3; ++i) start[i] = parts[i]->GetPosition();
    int step = 0;
    float reportedX = 0;
    auto stepOnce = [&] {
        if (++step % kReverseEvery == 0)
            for (auto* h : hinges) h->SetMotorSpeed(-h->GetMotorSpeed());
        if (step % kResetEvery == 0)
            for (int i = 0; i < 3; ++i) {
                parts[i]->SetTransform(start[i], 0);
                parts[i]->SetLinearVelocity(b2Vec2_zero);
                parts[i]->SetAngularVelocity(0);
            }
        world.Step(kStep, 8, 3);
        if (step == kReportStep) reportedX = body->GetPosition().x;
    };
    for (auto _ : state) stepOnce();
    while (step < kReportStep) stepOnce();  // untimed: the report needs the same step in every run
    state.counters["x_at_step_" + std::to_string(kReportStep)] = reportedX;
}
BENCHMARK(BM_PhysicsStepBareBox2D);

}  // namespace
