#include "frontend/MapListUI.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "frontend/UISceneControl.h"
#include "game/GameData.h"

DR_COMPONENT(MapListUI);

void MapListUI::describe(eng::Fields<MapListUI>& f) {
    f("uiScene", &MapListUI::uiScene);
    f("map", &MapListUI::map);
    f("next", &MapListUI::next);
    f("back", &MapListUI::back);
    f("select", &MapListUI::select);
    f("number", &MapListUI::number);
    f("mapName", &MapListUI::mapName);
    f.method("initFunction", &MapListUI::initFunction);
    f.method("nextButtonFunction", &MapListUI::nextButtonFunction);
    f.method("backButtonFunction", &MapListUI::backButtonFunction);
    f.method("selectUIButtonFunction", &MapListUI::selectUIButtonFunction);
    f.method("exitUIButtonFunction", &MapListUI::exitUIButtonFunction);
}

std::string MapListUI::picturePath(const std::string& name) {
    return "Prefabs/MapTree/" + name + "Tex";
}

namespace {

void setShown(eng::Image* image, bool shown) {
    if (image) image->node().setActive(shown);
}

}  // namespace

void MapListUI::show(eng::Image* image, int i) {
    const auto& maps = GameData::mapList;
    if (i < 0 || i >= static_cast<int>(maps.size())) return;
    const std::string& name = maps[static_cast<size_t>(i)];
    if (image) image->sprite = engine().assets().load<eng::Sprite>(picturePath(name));  // none if missing
    if (image == map.get() && mapName) mapName->setText(name);
}

void MapListUI::initFunction() {
    const auto& maps = GameData::mapList;
    const int n = static_cast<int>(maps.size());
    int i = 0;
    while (i < n && maps[static_cast<size_t>(i)] != GameData::MapName) ++i;
    if (i == n) return;  // no maps, or a name the catalogue does not hold: the panel stays as it was
    number = i;
    show(map.get(), i);
    if (i == 0) {
        setShown(back.get(), false);
        if (n >= 2) {
            show(next.get(), 1);
            setShown(next.get(), true);
        } else {
            setShown(next.get(), false);  // our choice: a one-map catalogue has no neighbour to show
        }
    } else if (i == n - 1) {
        setShown(next.get(), false);
        show(back.get(), n - 2);
        setShown(back.get(), true);
    } else {
        show(back.get(), i - 1);
        setShown(back.get(), true);
        show(next.get(), i + 1);
        setShown(next.get(), true);
    }
}

void MapListUI::nextButtonFunction() {
    const int n = static_cast<int>(GameData::mapList.size());
    const int k = number;
    if (k + 1 >= n) return;  // already at the last map (its `next` picture is hidden)
    show(map.get(), k + 1);
    show(back.get(), k);
    setShown(back.get(), true);
    if (k + 2 <= n - 1) {
        show(next.get(), k + 2);
        setShown(next.get(), true);
    } else {
        setShown(next.get(), false);
    }
    number = k + 1;
}

void MapListUI::backButtonFunction() {
    const int k = number;
    if (k - 1 < 0 || k - 1 >= static_cast<int>(GameData::mapList.size())) return;  // at the first map
    show(map.get(), k - 1);
    show(next.get(), k);
    setShown(next.get(), true);
    if (k - 2 >= 0) {
        show(back.get(), k - 2);
        setShown(back.get(), true);
    } else {
        setShown(back.get(), false);
    }
    number = k - 1;
}

void MapListUI::selectUIButtonFunction() {
    const auto& maps = GameData::mapList;
    if (number < 0 || number >= static_cast<int>(maps.size())) {
        eng::log::error("Map list: no map at index " + std::to_string(number) + " to start");
        return;
    }
    GameData::MapName = maps[static_cast<size_t>(number)];
    engine().loadScene("GameScene");
}

void MapListUI::exitUIButtonFunction() {
    if (!uiScene) {
        eng::log::error("MapListUI: uiScene is not set");
        return;
    }
    uiScene->setInterface(GameState::MAIN_INTERFACE);
}
