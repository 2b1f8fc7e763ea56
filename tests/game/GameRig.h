#pragma once
// A small game scene for the controller, HUD and panel tests: the root "Game" with the controller, a canvas
// with the HUD's four groups, the result and finish panels and the touch panel's labels, laid out for a
// 1920 x 1080 screen seen one world unit per pixel. No level and no bike: those come with their own tests.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/DieGame.h"
#include "game/EndGame.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"

namespace test {

inline const char* kRigScene = R"({"name": "Rig", "objects": [
 {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
  "components": [{"type": "Camera", "orthographicSize": 540}]},
 {"name": "Game", "components": [{"type": "GameControl", "multiTouchButton": "Game/Canvas/MultiTouch"}],
  "children": [
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 1},
   {"type": "GameUIControl", "clutch": "Game/Canvas/playGameUI/clutch", "brake": "Game/Canvas/playGameUI/brake",
    "throttle": "Game/Canvas/playGameUI/throttle", "RPMPointer": "Game/Canvas/playGameUI/RPMPointer",
    "SpeedPointer": "Game/Canvas/playGameUI/SpeedPointer", "GearText": "Game/Canvas/playGameUI/GearText",
    "mainInterface": "Game/Canvas/mainInterface", "playGameUI": "Game/Canvas/playGameUI",
    "gameControl": "Game", "dieGameInUI": "Game/Canvas/dieGameInUI", "endGameInUI": "Game/Canvas/endGameInUI"}],
   "children": [
   {"name": "mainInterface", "components": [{"type": "RectTransform"}]},
   {"name": "playGameUI", "components": [{"type": "RectTransform"}], "children": [
    {"name": "clutch", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "brake", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "throttle", "components": [{"type": "RectTransform"}, {"type": "Image", "material": "Materials/Throttle"}]},
    {"name": "RPMPointer", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "SpeedPointer", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "GearText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
   {"name": "MultiTouch", "components": [{"type": "RectTransform"},
     {"type": "MultiTouchButtonMonitor", "timeTextMesh": "Game/Canvas/MultiTouch/time"}],
    "children": [{"name": "time", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
   {"name": "dieMask", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"name": "dieGameInUI", "components": [{"type": "RectTransform"},
     {"type": "DieGame", "messageUI": "Game/Canvas/dieGameInUI/messageUI", "TimeUI": "Game/Canvas/dieGameInUI/TimeUI",
      "DieNumberUI": "Game/Canvas/dieGameInUI/DieNumberUI", "ScareUI": "Game/Canvas/dieGameInUI/ScareUI",
      "revive": "Game/Canvas/dieGameInUI/revive", "excit": "Game/Canvas/dieGameInUI/excit",
      "excit2": "Game/Canvas/dieGameInUI/excit2", "continueUI": "Game/Canvas/dieGameInUI/continueUI",
      "mask": "Game/Canvas/dieMask"}],
    "children": [
     {"name": "messageUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "TimeUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "DieNumberUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "ScareUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "revive", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "excit", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "excit2", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "continueUI", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
   {"name": "endMask", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"name": "endGameInUI", "components": [{"type": "RectTransform"},
     {"type": "EndGame", "m_ParticleSystem": "Game/Canvas/endGameInUI/effect",
      "TimeUI": "Game/Canvas/endGameInUI/TimeUI", "DieNumberUI": "Game/Canvas/endGameInUI/DieNumberUI",
      "ScareUI": "Game/Canvas/endGameInUI/ScareUI", "mask": "Game/Canvas/endMask"}],
    "children": [
     {"name": "effect", "components": [{"type": "ParticleSystem", "playOnAwake": false, "rateOverTime": 50}]},
     {"name": "TimeUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "DieNumberUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "ScareUI", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}]})";

/// The rig scene loaded into a headless engine with input and UI, its data in a temporary folder.
class GameRig : public GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        endEngine();
        eng::log::setEcho(true);
    }

    /// Builds the engine and loads the scene (the rig unless another is written below the root).
    void start(const std::string& platform = "LinuxPlayer", const std::string& sceneName = "Rig") {
        root.write("Scenes/Rig.json", kRigScene);
        config.dataDir = data.path() / "data";
        config.platform = platform;
        config.assetRoots = {root.path(), DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->screen().setSize(1920, 1080);
        eng::InputOptions io;
        io.loadConfig = false;
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene(sceneName));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
        die = engine->scene().find("Game/Canvas/dieGameInUI")->getComponent<DieGame>();
        end = engine->scene().find("Game/Canvas/endGameInUI")->getComponent<EndGame>();
        touch = engine->scene().find("Game/Canvas/MultiTouch")->getComponent<MultiTouchButtonMonitor>();
    }
    /// Ends the engine now: the scene goes (the controller saves), the writes land.
    void endEngine() {
        dropEngine();
        engine = nullptr;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    eng::Node* find(const std::string& path) const { return engine->scene().find("Game/Canvas/" + path); }
    bool shown(const std::string& path) const { return find(path)->activeSelf(); }
    std::string text(const std::string& path) const { return find(path)->getComponent<eng::Text>()->text; }
    /// The z angle of a widget, turned into the 360 deg around `near` (angles read back lie in 0..360).
    float z(const std::string& path, float near = 0) const {
        float a = find(path)->localEulerAngles().z;
        while (a > near + 180) a -= 360;
        while (a <= near - 180) a += 360;
        return a;
    }

    TempDir data, root;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    GameControl* control = nullptr;
    GameUIControl* hud = nullptr;
    DieGame* die = nullptr;
    EndGame* end = nullptr;
    MultiTouchButtonMonitor* touch = nullptr;
};

}  // namespace test
