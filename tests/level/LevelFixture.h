#pragma once
// A headless engine of its own for each test (test::GameTest), and a game root "Game" with the level builder
// below it, as the game scene has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/scene.h"

namespace level_test {

class LevelTest : public test::GameTest {
protected:
    /// The engine; extraRoot (if given, before the first call) is searched before the game's resources.
    eng::Engine& engine(const std::filesystem::path& extraRoot = {}) {
        if (!extraRoot.empty() && !made_) config.assetRoots.insert(config.assetRoots.begin(), extraRoot);
        made_ = true;
        return GameTest::engine();
    }
    eng::Scene& world() { return engine().scene(); }
    using GameTest::dir;

    /// "Game" with a GameControl, its level builder "Game/scene" and a progress bar "Game/progressBar".
    ::scene& makeGame(float roughness = 0.5f, bool withSlider = true) {
        eng::Node* game = world().createNode("Game");
        control_ = game->addComponent<GameControl>();
        eng::Node* bar = world().createNode("progressBar", game);
        if (withSlider) bar->addComponent<eng::Slider>();
        bar->setActive(false);
        eng::Node* holder = world().createNode("scene", game);
        auto* s = holder->addComponent<::scene>();
        s->progressBar = bar;
        s->sceneFluctua = roughness;
        builder_ = s;
        return *s;
    }
    GameControl& control() { return *control_; }
    eng::Node& progressBar() { return *builder_->progressBar; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(0);
    }

private:
    bool made_ = false;
    GameControl* control_ = nullptr;
    ::scene* builder_ = nullptr;
};

}  // namespace level_test
