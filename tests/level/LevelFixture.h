#pragma once
// A headless engine with the game's class-wide state put back around each test, and a game root "Game" with
// the level builder below it, as the game scene has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/scene.h"

namespace level_test {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameControl::SetGameState(GameState::MAIN_INTERFACE);
        GameData::Type = GameType::Game_Steeplechase;
        GameData::MapName = "田园";
        ::scene::roughnessOverride = -1;
    }
    void TearDown() override {
        engine_.reset();
        SetUp();
    }

    /// The engine; extraRoot (if given) is searched before the game's resources.
    eng::Engine& engine(const std::filesystem::path& extraRoot = {}) {
        if (!engine_) engine_ = test::makeEngine(dir_, extraRoot);
        return *engine_;
    }
    eng::Scene& world() { return engine().scene(); }
    const test::TempDir& dir() const { return dir_; }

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
    test::TempDir dir_;
    std::unique_ptr<eng::Engine> engine_;
    GameControl* control_ = nullptr;
    ::scene* builder_ = nullptr;
};

}  // namespace level_test
