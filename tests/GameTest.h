#pragma once
// The fixture of the tests that run game code: the game's class-wide values as they are when the program
// starts, before each test and again after it, and a fresh engine for each test. Everything else a run keeps
// belongs to its engine (the run's context, the player's settings, the UI's labels), so it starts afresh with
// the engine and needs no resetting.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"

namespace test {

/// The class-wide values of the game as at program start: the game state, the mode and map chosen for the
/// next game scene, the save record (none until a scene reads the file), the touch panel's brake levels and
/// ramp times.
inline void resetGameClassWide() {
    GameControl::State = GameState::MAIN_INTERFACE;
    GameData::Type = GameType::Game_Steeplechase;
    GameData::MapName = "田园";
    FileOperator::playData.reset();
    MultiTouchButtonMonitor::FbrakePower = 0;
    MultiTouchButtonMonitor::FbrakeTime = 0.2f;
    MultiTouchButtonMonitor::BbrakePower = 0;
    MultiTouchButtonMonitor::BbrakeTime = 0.2f;
}

/// Holds the game's class-wide values at their program-start values from its making, and puts them back
/// when it goes. Make it before the engine it guards (a member declared first), so it goes after.
class GameClassWide {
public:
    GameClassWide() { resetGameClassWide(); }
    ~GameClassWide() { resetGameClassWide(); }
    GameClassWide(const GameClassWide&) = delete;
    GameClassWide& operator=(const GameClassWide&) = delete;
};

/// A test of game code: the class-wide values at program start around it, and a fresh engine of its own,
/// made on the first engine() from config (adjust it before): headless, deterministic, seed 1, no log file,
/// data in dir()/data, resources from dir()/assets and then the game's.
class GameTest : public ::testing::Test {
protected:
    GameTest() {
        config = testConfig(dir_.path() / "data");
        config.seed = 1;
        config.assetRoots = {dir_.path() / "assets", DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    }
    ~GameTest() override { engine_.reset(); }  // the scene's last saves land before the values are reset

    eng::Engine& engine() {
        if (!engine_) engine_ = std::make_unique<eng::Engine>(config);
        return *engine_;
    }
    /// Ends the test's engine now (its scene's objects go, its writes land); the next engine() makes a new
    /// one.
    void dropEngine() { engine_.reset(); }
    const TempDir& dir() const { return dir_; }

    eng::EngineConfig config;

private:
    GameClassWide classWide_;
    TempDir dir_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace test
