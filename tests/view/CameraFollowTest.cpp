// The camera's follow, switching and speed zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTest.h"
#include "bike/MotoControl.h"
#include "engine/render/Camera.h"
#include "game/GameControl.h"
#include "view/CameraFollow.h"

using namespace eng;

namespace {

/// A camera at (1, 2, -10) following a bare bike root at (10, 5, 3); one physics step per frame.
struct Follow : test::GameTest {
    Engine* engine = &GameTest::engine();
    Node* cam = nullptr;
    Node* bikeRoot = nullptr;
    CameraFollow* follow = nullptr;
    Camera* camera = nullptr;
    MotoControl* moto = nullptr;

    void SetUp() override {
        engine->time().setTargetFrameRate(50);
        cam = engine->scene().createNode("Main Camera");
        cam->setPosition({1, 2, -10});
        camera = cam->addComponent<Camera>();
        camera->orthographicSize = 3;
        follow = cam->addComponent<CameraFollow>();
        bikeRoot = engine->scene().createNode("bike");
        bikeRoot->setPosition({10, 5, 3});
        moto = bikeRoot->addComponent<MotoControl>();  // never assembled: its speed is whatever it says
        GameControl::State = GameState::IN_GAME_DIE;   // the bike's own steps stay out of the way
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
};

}  // namespace

TEST(CameraZoom, SizeGoalsBySpeed) {
    struct Row {
        float kmh, size;
    } rows[] = {{0, 2.5f}, {60, 4}, {120, 5.5f}, {150, 5.5f}, {-20, 2.5f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(CameraFollow::sizeGoal(r.kmh), r.size) << r.kmh;
}

TEST_F(Follow, ZoomsTowardTheSpeedsSizeAndKeepsItAtStandstill) {
    follow->target.reset(bikeRoot);
    moto->speedP = 60;
    steps(200);
    EXPECT_NEAR(camera->orthographicSize, 4, 1e-3);
    moto->speedP = 0;
    camera->orthographicSize = 4.2f;
    steps(10);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.2f);
}

TEST_F(Follow, TwoDFollowKeepsTheCamerasOwnZ) {
    follow->target.reset(bikeRoot);
    follow->offset = {1, 1, 7};
    follow->smoothSpeed = 0.5f;
    steps(600);
    EXPECT_NEAR(cam->position().x, 11, 1e-2);
    EXPECT_NEAR(cam->position().y, 6, 1e-2);
    EXPECT_FLOAT_EQ(cam->position().z, -10);
    follow->Switch3D = true;
    steps(600);
    EXPECT_NEAR(cam->position().z, 10, 1e-2);
}

TEST_F(Follow, SwitchingOffParksTheCameraThenTheOriginAndOnSnapsToTheTarget) {
    follow->openCloseFollow(true);  // no target: nothing changes
    EXPECT_TRUE(follow->FollowSwitch);
    EXPECT_EQ(cam->position(), Vec3(1, 2, -10));
    follow->openCloseFollow(false);
    EXPECT_FALSE(follow->FollowSwitch);
    EXPECT_EQ(cam->position(), Vec3(1, 2, -10));
    steps(1);
    EXPECT_EQ(cam->position(), Vec3(0, 0, 0));
    follow->openCloseFollow(true);  // still no target: stays off
    EXPECT_FALSE(follow->FollowSwitch);

    follow->target.reset(bikeRoot);
    follow->offset = {0.5f, 1, 4};
    follow->openCloseFollow(true);
    EXPECT_TRUE(follow->FollowSwitch);
    EXPECT_EQ(cam->position(), Vec3(10.5f, 6, -10));
    follow->Switch3D = true;
    follow->openCloseFollow(true);  // 3D: its own position plus the offset
    EXPECT_EQ(cam->position(), Vec3(11, 7, -6));
}

TEST_F(Follow, SmoothSpeedIsAFractionLimitedToZeroAndOne) {
    follow->target.reset(bikeRoot);
    struct Row {
        float smoothSpeed;
        bool moves;
    } rows[] = {{0, false}, {-1, false}, {0.5f, true}, {1, true}, {3, true}};
    float moved[5] = {};
    for (int i = 0; i < 5; ++i) {
        cam->setPosition({1, 2, -10});
        follow->velocity = {};
        follow->smoothSpeed = rows[i].smoothSpeed;
        steps(1);
        moved[i] = cam->position().x - 1;
        EXPECT_EQ(moved[i] > 0, rows[i].moves) << rows[i].smoothSpeed;
    }
    EXPECT_NEAR(moved[2], moved[3] * 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(moved[4], moved[3]);  // above 1 acts as 1
}

TEST_F(Follow, ItFollowsTheBikesBodyWhereverItsRootWasLeft) {
    // Behind a crash or finish panel the root stands where the run stopped; the body rolls on.
    Node* body = engine->scene().createNode("carBody", bikeRoot);
    body->setPosition({10, 5, 3});
    moto->carBody.reset(body);
    follow->target.reset(bikeRoot);
    follow->smoothSpeed = 1;
    follow->leadTime = 0;  // no look-ahead: where the body is
    steps(50);
    body->setPosition({40, -3, 3});
    steps(300);
    EXPECT_NEAR(cam->position().x, 40, 1e-2);
    EXPECT_NEAR(cam->position().y, -3, 1e-2);
    EXPECT_EQ(bikeRoot->position(), Vec3(10, 5, 3));
}

TEST_F(Follow, ItLooksAheadAlongTheTravelMoreAtSpeedAndAJumpDoesNotJerkIt) {
    follow->target.reset(bikeRoot);
    follow->smoothSpeed = 1;
    follow->smoothTime = 0.01f;  // the smoothing lags a moving bike by about speed x this
    camera->orthographicSize = 5;
    struct Row {
        float speed;  // m/s along +x
        float lead;   // m the camera settles ahead of the bike
    } rows[] = {{0, 0}, {5, 5 * 0.22f}, {10, 10 * 0.22f}, {40, 0.7f * 5}};  // the last one at its limit
    float last = -1;
    for (const Row& r : rows) {
        for (int i = 0; i < 300; ++i) {
            bikeRoot->setPosition(bikeRoot->position() + Vec3(r.speed * 0.02f, 0, 0));
            steps(1);
        }
        float ahead = cam->position().x - bikeRoot->position().x;
        EXPECT_NEAR(ahead, r.lead, r.speed * follow->smoothTime + 0.05f) << r.speed;
        EXPECT_GT(ahead, last) << "it grows with speed";
        last = ahead;
    }
    // A revive's placement: the bike is moved back 30 m at once and stands. The lead eases back to none, a
    // little each step, never in one go.
    bikeRoot->setPosition(bikeRoot->position() - Vec3(30, 0, 0));
    float lead = follow->lead.x;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        EXPECT_LE(std::abs(follow->lead.x - lead), 0.2f) << "step " << i;
        EXPECT_LE(follow->lead.x, lead + 1e-6f);
        lead = follow->lead.x;
    }
    EXPECT_NEAR(lead, 0, 0.1f);
}
