#pragma once
// A headless engine with the game's resources, a game controller, flat ground and helpers to spawn the real
// bike templates and ride them frame by frame.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <string>

#include "bike/Driver.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameControl.h"

namespace bike_test {

class BikeTest : public test::GameTest {
public:
    BikeTest() {
        engine().time().setTargetFrameRate(50);  // one physics step per frame
        game_ = scene().createNode("Game");
        control_ = game_->addComponent<GameControl>();
        GameControl::State = GameState::IN_GAME_LOAD_OK;
    }

    using GameTest::dir;
    using GameTest::engine;
    eng::Scene& scene() { return engine().scene(); }
    eng::PhysicsWorld& world() { return scene().extension<eng::PhysicsWorld>(); }
    int layer(const char* name) { return engine().layers().layer(name); }

    /// Flat ground at height y from x0 to x1 on the terrain layer, with a physics material.
    eng::EdgeCollider2D* ground(float y = 0, float x0 = -50, float x1 = 200,
                                const char* mat = "Physics/草地") {
        eng::Node* n = scene().createNode("ground");
        n->setLayer(layer("地形"));
        auto* e = n->addComponent<eng::EdgeCollider2D>();
        if (mat) e->setMaterial(engine().assets().load<eng::PhysicsMaterial2D>(mat));
        e->setPoints({{x0, y}, {x1, y}});
        return e;
    }

    /// A bike template built at (x, y), not yet assembled.
    MotoControl* spawn(const std::string& name = "J125", eng::Vec2 at = {0, 0}) {
        MotoControl* m = MotoControl::Spawn(scene(), name);
        if (m) m->node().setPosition({at.x, at.y, 0});
        return m;
    }
    /// Spawned and assembled, the run started.
    MotoControl* ready(const std::string& name = "J125", eng::Vec2 at = {0, 0}) {
        MotoControl* m = spawn(name, at);
        if (!m || !m->InitFunction(*game_)) return nullptr;
        GameControl::State = GameState::IN_GAME;
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(0);
    }

    eng::Node* game_ = nullptr;
    GameControl* control_ = nullptr;
};

}  // namespace bike_test
