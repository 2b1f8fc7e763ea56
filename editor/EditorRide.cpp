#include "editor/EditorRide.h"

#include "bike/MotoControl.h"
#include "editor/MapDocument.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameUIControl.h"
#include "level/SceneEditor.h"
#include "level/Terrains.h"
#include "rigs/BikeTestControl.h"
#include "view/CameraFollow.h"

namespace {

constexpr float kSpawnLift = 1.0f;                   // m above the ground at the pointer
constexpr const char* kHud = "Prefabs/HUD/rideHUD";  // the game's play widgets and the ride's time

}  // namespace

bool EditorRide::start(MapDocument& doc, eng::Camera& camera, float x, std::string& why) {
    if (active_) return true;
    SceneEditor& editor = doc.editor();
    if (!editor.hasRow()) {
        why = "No test ride: there is no terrain row.";
        return false;
    }
    eng::Scene& scene = editor.scene();
    // The course as the game would load it, built from what a save would write.
    eng::Json terrain = doc.terrainJson(), items = doc.itemJson();
    terrain["name"] = "RideTerrain";
    items["name"] = "RideItems";
    size_t before = scene.roots().size();
    eng::Json sceneJson = eng::Json::object({{"objects", eng::Json::array({terrain, items})}});
    if (!eng::loadSceneFile(scene, sceneJson, "test ride of " + doc.name())) {
        why = "No test ride: the map could not be built (see the log).";
        return false;
    }
    std::vector<eng::Node*> roots = scene.roots();
    if (roots.size() < before + 2) {
        why = "No test ride: the map could not be built.";
        return false;
    }
    doc_ = &doc;
    terrain_ = roots[before];
    items_ = roots[before + 1];
    for (Terrains* t : terrain_->getComponentsInChildren<Terrains>(true)) t->UpdataCollider();

    // The editor's own trees hide at once, so that the bike meets only the ride's course.
    editor.editing = false;
    if (editor.TerrainTree) editor.TerrainTree->setActive(false);
    if (editor.ItemTree) editor.ItemTree->setActive(false);

    camera_ = &camera;
    cameraPos_ = camera.node().position();
    cameraSize_ = camera.orthographicSize;
    auto* follow = camera.node().addComponent<CameraFollow>();
    follow->smoothSpeed = 0.5f;
    follow->smoothTime = 0.15f;
    follow->offset = {0.8f, 0.3f, 0};
    follow_ = follow;

    state_ = GameControl::State;
    engine_ = &scene.engine();
    frameRate_ = engine_->time().targetFrameRate();
    eng::Node* game = scene.createNode("Game");  // the finish flag looks the controller up by this name
    game->addComponent<GameControl>();           // reads the save file: the player's current bike rides
    auto* control = game->addComponent<BikeTestControl>();
    if (FileOperator::playData) control->bikeName = FileOperator::playData->currectMoto;
    control->camera = &camera.node();
    control->spawn = {x, kSpawnLift};
    game_ = game;
    // The HUD is a root object of its own: a controller with a HUD below it would run a game of its own.
    auto hudTemplate = scene.engine().assets().load<eng::Template>(kHud);
    hud_.reset(hudTemplate ? hudTemplate->instantiate(scene) : nullptr);
    if (hud_) {
        auto* hud = hud_->getComponent<GameUIControl>();
        if (hud) hud->gameControl.reset(game->getComponent<GameControl>());
        control->hud.reset(hud);
        if (eng::Node* time = hud_->find("time")) control->timeText.reset(time->getComponent<eng::Text>());
        // The editor's window leaves the ride: the game's question to leave a run has no place here.
        if (eng::Node* exit = hud_->find("playGameUI/exitButton")) exit->setActive(false);
    } else {
        eng::log::error("Test ride: the HUD " + std::string(kHud) + " could not be built; riding without it");
    }
    active_ = true;
    eng::log::info("Test ride of \"" + doc.name() + "\" from x = " + std::to_string(x));
    return true;
}

void EditorRide::stop() {
    if (!active_) return;
    active_ = false;
    for (eng::Ref<eng::Node>* n : {&game_, &hud_, &terrain_, &items_})
        if (eng::Node* node = n->get()) {
            // The bike is a root object of its own.
            if (auto* c = node->getComponent<BikeTestControl>(); c && c->bike())
                node->scene().destroyImmediate(&c->bike()->node());
            node->scene().destroyImmediate(node);
        }
    if (eng::Camera* cam = camera_.get()) {
        if (CameraFollow* f = follow_.get()) cam->scene().destroy(f);
        cam->node().setPosition(cameraPos_);
        cam->orthographicSize = cameraSize_;
    }
    GameControl::State = state_;
    engine_->time().setTargetFrameRate(frameRate_);
    if (doc_) {
        SceneEditor& editor = doc_->editor();
        editor.editing = true;
        if (editor.TerrainTree) editor.TerrainTree->setActive(true);
        if (editor.ItemTree) editor.ItemTree->setActive(true);
    }
    eng::log::info("Test ride over: back to editing");
}

MotoControl* EditorRide::bike() const {
    auto* c = game_ ? game_->getComponent<BikeTestControl>() : nullptr;
    return c ? c->bike() : nullptr;
}

void EditorRide::abandon() {
    if (!active_) return;
    active_ = false;
    GameControl::State = state_;
}
