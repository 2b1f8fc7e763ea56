#pragma once
// The real menu scene "UIScene", headless, over a temporary data folder that may hold a save file first, with
// the game's class-wide values as at program start around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/Garage.h"
#include "frontend/MapListUI.h"
#include "frontend/UISceneControl.h"
#include "game/FileOperator.h"
#include "game/GameData.h"
#include "game/RunContext.h"

namespace test {

class MenuScene {
public:
    /// save: the save file's text before the scene starts ("" for a first run); settings: the settings
    /// file's; leaveMessage: why the run before could not start (RunContext::leaveMessage); platform: the
    /// platform's name ("" for the engine's default, a desktop).
    explicit MenuScene(const std::string& save = "", const std::string& settings = "",
                       const std::string& leaveMessage = "", const std::string& platform = "") {
        if (!save.empty()) dir.write("data/playerData.json", save);
        if (!settings.empty()) dir.write("data/settings.json", settings);
        eng::EngineConfig cfg = testConfig(dir.path() / "data");
        cfg.seed = 1;
        cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        if (!platform.empty()) cfg.platform = platform;
        engine = std::make_unique<eng::Engine>(cfg);
        RunContext::of(*engine).leaveMessage = leaveMessage;
        engine->addModule(std::make_unique<eng::UiModule>());
        loaded = engine->loadScene("UIScene");
        engine->frame(0);
        control = component<UISceneControl>("Canvas/Menu");
        maps = component<MapListUI>("Canvas/Menu/mapList");
        garage = component<Garage>("Canvas/Menu/garage");
    }
    ~MenuScene() {
        engine.reset();  // the scene's objects go first: a game scene saves when it is destroyed
    }

    eng::Node* find(const std::string& path) const { return engine->scene().find(path); }
    template <class T>
    T* component(const std::string& path) const {
        eng::Node* n = find(path);
        return n ? n->getComponent<T>() : nullptr;
    }
    /// Taps the middle of the button at path with a pointer (so the tap goes to whatever is on top there,
    /// inside a frame, as a player's would), then runs a frame.
    void click(const std::string& path) {
        auto* b = component<eng::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        eng::Vec2 mid = at(path, {0.5f, 0.5f});
        auto* ui = engine->module<eng::UiModule>();
        ui->push({3, eng::PointerEvent::Phase::Down, mid});
        ui->push({3, eng::PointerEvent::Phase::Up, mid});
        engine->frame(0);
    }
    /// The screen px of a point of the element at path, given as fractions of its rectangle from its
    /// lower left corner ({0.5, 0.5}: its middle).
    eng::Vec2 at(const std::string& path, eng::Vec2 fraction) const {
        eng::Node* n = find(path);
        auto* rt = n ? n->getComponent<eng::RectTransform>() : nullptr;
        auto* canvas = n ? n->getComponentInParent<eng::Canvas>() : nullptr;
        if (!rt || !canvas || !canvas->camera()) {
            ADD_FAILURE() << "no element on a canvas at " << path;
            return {};
        }
        canvas->layout();
        auto c = rt->worldCorners();  // lower left, upper left, upper right, lower right
        eng::Vec3 p = c[0] + (c[3] - c[0]) * fraction.x + (c[1] - c[0]) * fraction.y;
        eng::Vec3 s = canvas->camera()->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    bool shown(const std::string& path) const {
        eng::Node* n = find(path);
        return n && n->activeInHierarchy();
    }
    /// The resource path of the sprite an image shows ("" for none).
    std::string picture(const std::string& path) const {
        auto* image = component<eng::Image>(path);
        return image && image->sprite ? image->sprite->resourcePath() : "";
    }
    std::string text(const std::string& path) const {
        auto* t = component<eng::Text>(path);
        return t ? t->text : "<no text at " + path + ">";
    }
    /// The save file on the disk, once the writes in line have landed.
    std::string saveFile() const {
        if (engine) engine->writer().finish();
        std::string s;
        eng::files::readText(dir.path() / "data" / "playerData.json", s);
        return s;
    }

    GameClassWide classWide;  // made first, gone last
    TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    bool loaded = false;
    UISceneControl* control = nullptr;
    MapListUI* maps = nullptr;
    Garage* garage = nullptr;
};

}  // namespace test
