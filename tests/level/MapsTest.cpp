// The built-in maps, loaded headless as the game loads them: every piece has its collider, the spawn finds
// the ground, the items lie where they should, obstacles stand behind their kickers, no climb is a wall and
// the finish flag stands on the ground where a bike rolling along it rides through its trigger. The two old
// maps keep their climbs, jump, mud, water, obstacles, props, indicators and trees, 荒村 the harder; the
// later ones keep their characters.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/EndFlag.h"
#include "level/Prop.h"
#include "level/SceneItem.h"
#include "level/Terrains.h"
#include "level/TreeSceneItem.h"
#include "level/Water.h"
#include "view/BackdropMood.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

constexpr float kDeg = 57.29578f;
constexpr float kWheelbase = 1.5f;  // m: a bike feels the ground's slope over about this much of it

struct Profile {
    float steepestClimb = 0;      // deg, one segment of the collider polyline
    float steepestWheelbase = 0;  // deg, the steepest rise over a wheelbase of ground
    float meanSlope = 0;          // mean |dy/dx| of the collider polyline
    float ascent = 0;             // m, every rise along the ground added up
    int obstacles = 0;            // obstacles behind their kickers
    int mud = 0;                  // pieces of mud
    int indicators = 0;           // gems flagged by an indicator
    int trees = 0;
    int waters = 0;
    bool mood = false;                 // the item tree dresses the backdrop
    std::map<std::string, int> props;  // by value: "500", "100", "50"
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
            if (edge->material() && edge->material()->name() == "泥地") ++out.mud;
            std::vector<Vec2> w = edge->worldPoints();
            if (!ground.empty()) {
                EXPECT_LT(distance(ground.back(), w.front()), 1e-3f) << "joint before " << i;
            }
            ground.insert(ground.end(), w.begin() + (ground.empty() ? 0 : 1), w.end());
        }
        double sum = 0;
        for (size_t i = 1, j = 1; i < ground.size(); ++i) {
            Vec2 d = ground[i] - ground[i - 1];
            out.steepestClimb = std::max(out.steepestClimb, std::atan2(d.y, d.x) * kDeg);
            sum += std::fabs(d.y / d.x) * d.x;
            out.ascent += std::max(0.0f, d.y);
            while (j < ground.size() && ground[j].x < ground[i - 1].x + kWheelbase) ++j;
            if (j < ground.size()) {
                Vec2 span = ground[j] - ground[i - 1];
                out.steepestWheelbase = std::max(out.steepestWheelbase, std::atan2(span.y, span.x) * kDeg);
            }
        }
        out.meanSlope = static_cast<float>(sum / (ground.back().x - ground.front().x));

        // The spawn below the origin finds the ground within the ray's reach.
        Vec2 spawn = s.GetColliderPos({0, 0});
        EXPECT_NEAR(spawn.x, 0, 1e-4f);
        EXPECT_TRUE(spawn.y < 2 && spawn.y > -8) << spawn.y;
        auto& physics = world().extension<eng::PhysicsWorld>();
        auto hit = physics.raycast({0, 2}, {0, -1}, 10, layers.mask({"地形"}));
        EXPECT_TRUE(hit) << "a hit, not the fallback";

        // The items.
        eng::Node* items = s.ItemTree.get();
        if (!items) {
            ADD_FAILURE() << "no item tree";
            return out;
        }
        for (Prop* p : items->getComponentsInChildren<Prop>(true)) {
            EXPECT_EQ(layers.name(p->node().layer()), "Prop") << p->node().name();
            for (const char* v : {"500", "100", "50"})
                if (p->node().name().find(v) != std::string::npos) {
                    ++out.props[v];
                    break;
                }
        }
        for (SceneItem* it : items->getComponentsInChildren<SceneItem>(true))
            if (it->indicate && !dynamic_cast<TreeSceneItem*>(it)) ++out.indicators;
        out.trees = static_cast<int>(items->getComponentsInChildren<TreeSceneItem>(true).size());
        auto waters = items->getComponentsInChildren<Water>(true);
        out.waters = static_cast<int>(waters.size());
        for (Water* w : waters) {
            EXPECT_EQ(layers.name(w->node().layer()), "water");
            EXPECT_TRUE(w->effect);
        }
        out.mood = items->getComponent<BackdropMood>() != nullptr;
        // Obstacles stand behind a kicker whose lip reaches their top, so a bike leaving the lip clears them.
        for (eng::Collider2D* c : items->getComponentsInChildren<eng::Collider2D>(true)) {
            if (layers.name(c->node().layer()) != "场景物体" || !c->node().getComponent<SceneItem>())
                continue;
            ++out.obstacles;
            float x = c->node().position().x;
            auto top = physics.raycast({x, 80}, {0, -1}, 160, layers.mask({"场景物体"}));
            if (!top) {
                ADD_FAILURE() << c->node().name() << " not found from above";
                continue;
            }
            float lip = -100;
            for (float lx = x - 4; lx <= x - 1.5f; lx += 0.25f)
                if (auto g = physics.raycast({lx, 80}, {0, -1}, 160, layers.mask({"地形"})))
                    lip = std::max(lip, g->point.y);
            EXPECT_GE(lip, top->point.y) << c->node().name() << " stands above its kicker's lip";
            EXPECT_LE(lip - top->point.y, 0.5f) << c->node().name() << " sits deep below the flight path";
        }
        checkFinish(*items, ground);
        s.clearScene();
        world().destroy(s.node().parent());
        frames(1);
        return out;
    }

    /// One finish flag near the far end, standing on the ground: its trigger reaches from the ground to above
    /// a rider's head, so a bike rolling along the ground rides into it, and the wall that closes the world
    /// stands beyond it.
    void checkFinish(eng::Node& items, const std::vector<Vec2>& ground) {
        auto flags = items.getComponentsInChildren<EndFlag>(true);
        ASSERT_EQ(flags.size(), 1u);
        eng::Node& flag = flags[0]->node();
        EXPECT_EQ(flags[0]->gameControl.get(), &control());
        float x = flag.position().x;
        EXPECT_GT(x, 1100);
        auto* box = flag.getComponent<eng::BoxCollider2D>();
        ASSERT_TRUE(box && box->isTrigger);
        float bottom = flag.position().y + box->offset.y - box->size.y / 2;
        float top = bottom + box->size.y;
        auto at = std::lower_bound(ground.begin(), ground.end(), x, [](Vec2 p, float v) { return p.x < v; });
        ASSERT_NE(at, ground.end());
        EXPECT_LE(bottom, at->y + 0.3f) << "the trigger starts at the ground";
        EXPECT_GE(top, at->y + 2.5f) << "and reaches above a rider";
        EXPECT_LT(std::fabs(x - at->x), 0.5f);
        eng::Node* end = items.find("endWall");
        ASSERT_TRUE(end);
        EXPECT_GT(end->position().x, x + 1) << "the world ends beyond the flag";
    }
};

TEST_F(Maps, BothMapsLoadAndAreRideableWith荒村TheHarder) {
    engine();
    Profile farm = load("田园");
    Profile village = load("荒村");
    for (Profile* p : {&farm, &village}) {
        EXPECT_GE(p->mud, 8) << "a stretch of mud";
        EXPECT_GE(p->props["500"], 1);
        EXPECT_GE(p->props["100"], 3);
        EXPECT_GE(p->props["50"], 10);
        EXPECT_GE(p->indicators, 3);
        EXPECT_GE(p->trees, 20);
        EXPECT_GE(p->waters, 1);
        EXPECT_GE(p->obstacles, 2);
        EXPECT_FALSE(p->mood) << "they ride in front of the game scene's own backdrop";
    }
    // Steep, but never a wall: the polyline's steepest rise stays near 30 degrees.
    EXPECT_LE(farm.steepestClimb, 28);
    EXPECT_LE(village.steepestClimb, 32);
    EXPECT_GT(village.steepestClimb, farm.steepestClimb);
    EXPECT_GT(village.meanSlope, farm.meanSlope * 1.2f);
    EXPECT_GT(village.obstacles, farm.obstacles);
}

TEST_F(Maps, EveryMapOfTheCatalogueLoadsWithItsFinishOnTheGroundAndNoWallOnTheWay) {
    engine();
    for (const std::string& name : GameData::mapList) {
        SCOPED_TRACE(name);
        Profile p = load(name);
        EXPECT_LT(p.steepestWheelbase, 45) << "a wall no bike climbs";
        EXPECT_GE(p.props["50"] + p.props["100"], 20) << "props along the way";
        EXPECT_GE(p.trees, 15);
    }
}

TEST_F(Maps, TheLaterMapsKeepTheirCharacters) {
    engine();
    std::map<std::string, Profile> p;
    for (const char* name : {"田园", "荒村", "牧场", "山沟", "麦场", "荒山"}) p[name] = load(name);
    for (const char* name : {"牧场", "山沟", "麦场", "荒山"}) EXPECT_TRUE(p[name].mood) << name;
    // 牧场: long, even climbs and nothing to jump or ride over; no steeper than 荒村, the longest way up.
    EXPECT_EQ(p["牧场"].obstacles, 0);
    EXPECT_EQ(p["牧场"].indicators, 0) << "no lips to fly off";
    EXPECT_LT(p["牧场"].steepestWheelbase, p["荒村"].steepestWheelbase + 3);
    for (const char* other : {"田园", "荒村", "山沟", "麦场", "荒山"})
        EXPECT_GT(p["牧场"].ascent, p[other].ascent) << other;
    // 山沟: short steep climbs and drops all the way, no kickers.
    EXPECT_GT(p["山沟"].meanSlope, p["荒村"].meanSlope);
    EXPECT_GT(p["山沟"].steepestWheelbase, p["荒村"].steepestWheelbase);
    EXPECT_GE(p["山沟"].indicators, 8) << "ledges to drop off";
    EXPECT_EQ(p["山沟"].obstacles, 0);
    // 麦场: the most jumps, over obstacles and water, on level ground between them.
    for (const char* other : {"田园", "荒村", "牧场", "山沟", "荒山"}) {
        EXPECT_GT(p["麦场"].indicators, p[other].indicators) << other;
        EXPECT_GT(p["麦场"].obstacles, p[other].obstacles) << other;
    }
    EXPECT_GE(p["麦场"].waters, 2);
    EXPECT_LT(p["麦场"].ascent, p["荒村"].ascent * 1.5f);
    // 荒山: walls steeper than anything elsewhere, and climbing enough for two of 荒村.
    for (const char* other : {"田园", "荒村", "牧场", "山沟", "麦场"})
        EXPECT_GT(p["荒山"].steepestWheelbase, p[other].steepestWheelbase + 5) << other;
    EXPECT_GT(p["荒山"].ascent, 2 * p["荒村"].ascent);
}
