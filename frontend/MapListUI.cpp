#include "frontend/MapListUI.h"

#include <algorithm>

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
    f("message", &MapListUI::message);
    f("messageBox", &MapListUI::messageBox);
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
    showMessage("");
    if (!uiScene) {
        eng::log::error("MapListUI: uiScene is not set");
        return;
    }
    uiScene->setInterface(GameState::MAIN_INTERFACE);
}

namespace {

constexpr size_t kMessageWidth = 80;  // characters to a line of the message: Latin ones fit the plate
constexpr size_t kMessageLines = 3;

/// Characters (UTF-8 code points) of s.
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

/// The byte offset of s's character number n (s.size() past the end).
size_t byteOf(const std::string& s, size_t n) {
    size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) return i;
    return s.size();
}

}  // namespace

std::string MapListUI::wrapLines(const std::string& text, size_t width, size_t maxLines) {
    width = std::max<size_t>(width, 1);
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (characters(line) > width) {
            size_t at = byteOf(line, width);
            size_t space = line.rfind(' ', at);
            bool atSpace = space != std::string::npos && space > 0;
            lines.push_back(line.substr(0, atSpace ? space : at));
            line.erase(0, atSpace ? space + 1 : at);
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        lines.resize(maxLines);
        std::string& last = lines.back();
        last = last.substr(0, byteOf(last, width - 1)) + "…";
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void MapListUI::showMessage(const std::string& text) {
    if (!message) {
        if (!text.empty()) eng::log::error("MapListUI: message is not set; it would say: " + text);
        return;
    }
    message->setText(wrapLines(text, kMessageWidth, kMessageLines));
    message->node().setActive(!text.empty());
    if (messageBox) messageBox->setActive(!text.empty());
}
