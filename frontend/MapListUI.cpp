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

MapListUI::View MapListUI::viewAt(int i, int n) {
    View v;
    if (i < 0 || i >= n) return v;
    v.map = i;
    v.back = i > 0 ? i - 1 : -1;
    v.next = i + 1 <= n - 1 ? i + 1 : -1;
    return v;
}

int MapListUI::indexOf(const std::vector<std::string>& maps, const std::string& name) {
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i] == name) return static_cast<int>(i);
    return -1;
}

void MapListUI::show(eng::Image* image, int i) {
    const auto& maps = GameData::mapList;
    if (!image) return;
    if (i < 0 || i >= static_cast<int>(maps.size())) {
        image->node().setActive(false);
        return;
    }
    const std::string& name = maps[static_cast<size_t>(i)];
    image->sprite = engine().assets().load<eng::Sprite>(picturePath(name));  // none if the picture is missing
    image->node().setActive(true);
    if (image == map.get() && mapName) mapName->setText(name);
}

void MapListUI::showView(const View& v) {
    show(map.get(), v.map);
    show(back.get(), v.back);
    show(next.get(), v.next);
    number = v.map;
}

void MapListUI::initFunction() {
    int i = indexOf(GameData::mapList, GameData::MapName);
    if (i < 0) return;  // no maps, or a name the catalogue does not hold: the panel stays as it was
    showView(viewAt(i, static_cast<int>(GameData::mapList.size())));
}

// Browsing stops at both ends: the picture that would move past an end is hidden, and a call there does
// nothing.
void MapListUI::nextButtonFunction() {
    const int n = static_cast<int>(GameData::mapList.size());
    if (number + 1 >= n || number + 1 < 0) return;
    showView(viewAt(number + 1, n));
}

void MapListUI::backButtonFunction() {
    const int n = static_cast<int>(GameData::mapList.size());
    if (number - 1 < 0 || number - 1 >= n) return;
    showView(viewAt(number - 1, n));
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
