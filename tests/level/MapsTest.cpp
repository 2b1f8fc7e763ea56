// The two hand-made maps, loaded headless as the game loads them: every piece has its collider, the spawn
// finds the ground, each map has its climbs, jump, mud, water, obstacles, props, indicators, trees and the
// finish flag, no climb is a wall, and 荒村 is the harder one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/EndFlag.h"
#include "level/Prop.h"
#include "level/SceneItem.h"
#include "level/Terrains.h"
#include "level/TreeSceneItem.h"
#include "level/Water.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

struct Profile {
    float steepestClimb = 0;  // deg
    float meanSlope = 0;      // mean |dy/dx| of the collider polyline
    int obstacles = 0;
};

}  // namespace

class Maps : public LevelTest {
protected:
    Profile load(const std::string& name) {
        SCOPED_TRACE(name);
        Profile out;
        GameData::MapName = name;
        ::scene& s = makeGame();
        s.initFunction();
        GameControl::SetGameState(GameState::IN_GAME_LOAD);
        eng::log::Capture cap;
        s.CreatScene();
        int n = 0;
        while (GameControl::GetState() != GameState::IN_GAME_LOAD_OK && n++ < 1000) frames(1);
        EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME_LOAD_OK);
        EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);
        EXPECT_EQ(cap.count(eng::log::Level::Warning), 0u);

        // 300 pieces in a row, each with its 17-point collider on the ground layer; the chains join.
        const eng::LayerTable& layers = engine().layers();
        std::vector<Vec2> ground;
        int mud = 0;
        for (int i = 0; i < 300; ++i) {
            Terrains* t = s.mapPiece(i);
            if (!t) {
                ADD_FAILURE() << "piece " << i;
                return out;
            }
            auto* edge = t->node().getComponent<eng::EdgeCollider2D>();
            if (!edge || edge->points.size() != 17u) {
                ADD_FAILURE() << "collider of piece " << i;
                return out;
            }
            EXPECT_EQ(layers.name(t->node().layer()), "地形") << i;
            EXPECT_EQ(t->node().position().x, static_cast<float>(4 * i - 16)) << i;
            if (edge->material() && edge->material()->name() == "泥地") ++mud;
            std::vector<Vec2> w = edge->worldPoints();
            if (!ground.empty()) EXPECT_LT(distance(ground.back(), w.front()), 1e-3f) << "joint before " << i;
            ground.insert(ground.end(), w.begin() + (ground.empty() ? 0 : 1), w.end());
        }
        EXPECT_GE(mud, 8) << "a stretch of mud";
        double sum = 0;
        for (size_t i = 1; i < ground.size(); ++i) {
            Vec2 d = ground[i] - ground[i - 1];
            out.steepestClimb = std::max(out.steepestClimb, std::atan2(d.y, d.x) * 57.29578f);
            sum += std::fabs(d.y / d.x) * d.x;
        }
        out.meanSlope = static_cast<float>(sum / (ground.back().x - ground.front().x));

        // The spawn below the origin finds the ground within the ray's reach.
        Vec2 spawn = s.GetColliderPos({0, 0});
        EXPECT_NEAR(spawn.x, 0, 1e-4f);
        EXPECT_TRUE(spawn.y < 2 && spawn.y > -8) << spawn.y;
        auto hit = world().extension<eng::PhysicsWorld>().raycast({0, 2}, {0, -1}, 10, layers.mask({"地形"}));
        EXPECT_TRUE(hit) << "a hit, not the fallback";

        // The items.
        eng::Node* items = s.ItemTree.get();
        if (!items) {
            ADD_FAILURE() << "no item tree";
            return out;
        }
        std::map<std::string, int> props;
        for (Prop* p : items->getComponentsInChildren<Prop>(true)) {
            EXPECT_EQ(layers.name(p->node().layer()), "Prop") << p->node().name();
            for (const char* v : {"500", "100", "50"})
                if (p->node().name().find(v) != std::string::npos) {
                    ++props[v];
                    break;
                }
        }
        EXPECT_GE(props["500"], 1);
        EXPECT_GE(props["100"], 3);
        EXPECT_GE(props["50"], 10);
        int indicators = 0;
        for (SceneItem* it : items->getComponentsInChildren<SceneItem>(true))
            if (it->indicate && !dynamic_cast<TreeSceneItem*>(it)) ++indicators;
        EXPECT_GE(indicators, 3);
        EXPECT_GE(items->getComponentsInChildren<TreeSceneItem>(true).size(), 20u);
        auto waters = items->getComponentsInChildren<Water>(true);
        EXPECT_GE(waters.size(), 1u);
        for (Water* w : waters) {
            EXPECT_EQ(layers.name(w->node().layer()), "water");
            EXPECT_TRUE(w->effect);
        }
        // Obstacles stand behind a kicker whose lip reaches their top, so a bike leaving the lip clears them.
        auto& physics = world().extension<eng::PhysicsWorld>();
        for (eng::Collider2D* c : items->getComponentsInChildren<eng::Collider2D>(true)) {
            if (layers.name(c->node().layer()) != "场景物体" || !c->node().getComponent<SceneItem>())
                continue;
            ++out.obstacles;
            float x = c->node().position().x;
            auto top = physics.raycast({x, 30}, {0, -1}, 60, layers.mask({"场景物体"}));
            if (!top) {
                ADD_FAILURE() << c->node().name() << " not found from above";
                continue;
            }
            float lip = -100;
            for (float lx = x - 4; lx <= x - 1.5f; lx += 0.25f)
                if (auto g = physics.raycast({lx, 30}, {0, -1}, 60, layers.mask({"地形"})))
                    lip = std::max(lip, g->point.y);
            EXPECT_GE(lip, top->point.y) << c->node().name() << " stands above its kicker's lip";
            EXPECT_LE(lip - top->point.y, 0.5f) << c->node().name() << " sits deep below the flight path";
        }
        EXPECT_GE(out.obstacles, 2);
        auto flags = items->getComponentsInChildren<EndFlag>(true);
        EXPECT_EQ(flags.size(), 1u);
        if (!flags.empty()) {
            EXPECT_GT(flags[0]->node().position().x, 1100);
            EXPECT_EQ(flags[0]->gameControl.get(), &control());
        }
        s.clearScene();
        world().destroy(s.node().parent());
        frames(1);
        return out;
    }
};

TEST_F(Maps, BothMapsLoadAndAreRideableWith荒村TheHarder) {
    engine();
    Profile farm = load("田园");
    Profile village = load("荒村");
    // Steep, but never a wall: the polyline's steepest rise stays near 30 degrees.
    EXPECT_LE(farm.steepestClimb, 28);
    EXPECT_LE(village.steepestClimb, 32);
    EXPECT_GT(village.steepestClimb, farm.steepestClimb);
    EXPECT_GT(village.meanSlope, farm.meanSlope * 1.2f);
    EXPECT_GT(village.obstacles, farm.obstacles);
}
