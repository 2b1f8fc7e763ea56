// The course viewer scenes run headless as the game would: the rally course streams under a moving stand-in
// for the bike, and each map loads until the run is on.
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "level/Terrains.h"
#include "rigs/LevelPreview.h"

using level_test::LevelTest;

TEST_F(LevelTest, TheRallyViewerStreamsThePoolAlongTheCourse) {
    ASSERT_TRUE(engine().loadScene("LevelTest"));
    auto* preview = world().find("Game/preview")->getComponent<LevelPreview>();
    ASSERT_TRUE(preview);
    preview->speed = 20;
    preview->markColliders = false;
    frames(1);
    EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME);
    auto* builder = world().find("Game/scene")->getComponent<::scene>();
    ASSERT_TRUE(builder && builder->PlayCharset);
    int seconds = static_cast<int>(2 / engine().time().fixedFrameTime());
    frames(seconds);
    float x = builder->PlayCharset->position().x;
    EXPECT_NEAR(x, 40, 1);
    // Worked out from the x reached, since the tolerance of 1 can cross a 4-unit boundary: x =
    // 40.2 gives 56 / 4 = 14 and pieces numbered from 10, x = 39.7 gives 55 / 4 = 13 and pieces
    // from 9.
    int k = static_cast<int>(x + 16) / 4;
    for (int j = 0; j < ::scene::kPool; ++j) {
        eng::Node* piece = builder->poolPiece(j);
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_EQ(piece->getComponent<Terrains>()->Number, k - 4 + j);
    }
    EXPECT_EQ(engine().reportValues().get("state")->asString(), "IN_GAME");
}

TEST_F(LevelTest, EachMapViewerReachesTheRun) {
    for (const char* name : {"LevelTestFarm", "LevelTestVillage"}) {
        SCOPED_TRACE(name);
        // Without this reset, the IN_GAME reached by the first map could end the second map's wait
        // at n = 0.
        GameControl::SetGameState(GameState::MAIN_INTERFACE);
        ASSERT_TRUE(engine().loadScene(name));
        int n = 0;
        while (GameControl::GetState() != GameState::IN_GAME && n++ < 1000) frames(1);
        // The wait gives up after 1000 frames, so a map that never gets there fails here instead
        // of hanging.
        EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME);
        EXPECT_GE(n, 300);
        auto* builder = world().find("Game/scene")->getComponent<::scene>();
        ASSERT_TRUE(builder->TerrainTree && builder->ItemTree);
        EXPECT_EQ(engine().reportValues().get("state")->asString(), "IN_GAME");
    }
}
