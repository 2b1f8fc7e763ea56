/*
 * Routes the menu's buttons and dropped files to the panels. onCreate() first loads the save data
 * and the settings, then onStart() picks the opening panel. setInterface() switches between the
 * main menu, map list and garage, while the settings and the replay list open without a state
 * change. steeplechaseButtonFunction() is the shared way to the map list: the start button, a run
 * that could not start and an imported map all pass through it, and the last two then add their
 * message.
 */
#include "frontend/UISceneControl.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "frontend/Garage.h"
#include "frontend/MapListUI.h"
#include "frontend/ReplayListUI.h"
#include "frontend/Settings.h"
#include "frontend/SettingsPanel.h"
#include "game/FileOperator.h"
#include "game/GameData.h"
#include "game/MapCatalogue.h"
#include "game/RunContext.h"
#include "game/SaveNotice.h"

DR_COMPONENT(UISceneControl);

// The strings are entries of their own: renaming a member does not rename its entry, and the
// unusual spellings here match the members'.
void UISceneControl::describe(eng::Fields<UISceneControl>& f) {
    f("mainInterface", &UISceneControl::mainInterface);
    f("garageInterface", &UISceneControl::garageInterface);
    f("garage", &UISceneControl::garage);
    f("mapListUI", &UISceneControl::mapListUI);
    f("gold", &UISceneControl::gold);
    f("settingsPanel", &UISceneControl::settingsPanel);
    f("replayList", &UISceneControl::replayList);
    f("quitConfirm", &UISceneControl::quitConfirm);
    f.method("steeplechaseButtonFunction", &UISceneControl::steeplechaseButtonFunction);
    f.method("grageButtonFunction", &UISceneControl::grageButtonFunction);
    f.method("exitGrageButtonFuntion", &UISceneControl::exitGrageButtonFuntion);
    f.method("exitMainButtonFunction", &UISceneControl::exitMainButtonFunction);
    f.method("quitConfirmButtonFunction", &UISceneControl::quitConfirmButtonFunction);
    f.method("quitCancelButtonFunction", &UISceneControl::quitCancelButtonFunction);
    f.method("rallyButtonFunction", &UISceneControl::rallyButtonFunction);
    f("editorButton", &UISceneControl::editorButton);
    f.method("settingsButtonFunction", &UISceneControl::settingsButtonFunction);
    f.method("replaysButtonFunction", &UISceneControl::replaysButtonFunction);
    f.method("editorButtonFunction", &UISceneControl::editorButtonFunction);
    f.method("AdjustCanvasSize", &UISceneControl::AdjustCanvasSize);
}

void UISceneControl::onCreate() {
    RunContext::of(engine()).stopWatching();  // a replay watched before the menu came up is over
    // Comes before onStart(), whose setInterface() call reads FileOperator::playData for the gold
    // label.
    FileOperator::initFunction(engine());
    node().addComponent<SaveNotice>();  // a save that fails says so to the player
    // Loading comes before apply(), which would otherwise put into force whatever Settings held
    // before the file was read.
    Settings::load(engine());
    Settings::current(engine()).apply(engine());
}

void UISceneControl::onStart() {
    // The editor needs a keyboard and a mouse: a desktop's.
    if (editorButton && engine().platform().isMobile()) editorButton->setActive(false);
    // Runs even when a message waits below, so the main menu is up and the garage hidden before
    // the map list opens.
    setInterface(GameState::MAIN_INTERFACE);
    // Back from a run that could not start: the map list, saying why.
    RunContext& run = RunContext::of(engine());
    if (run.leaveMessage.empty()) return;
    // Taken out and then cleared, because a moved-from string is not guaranteed to be empty. The
    // message is thus shown once and does not come back the next time the menu starts.
    std::string why = std::move(run.leaveMessage);
    run.leaveMessage.clear();
    steeplechaseButtonFunction();
    // Shown last, after steeplechaseButtonFunction() has set up the list and made it visible.
    if (mapListUI) mapListUI->showMessage(why);
}

namespace {

void setShown(eng::Node* panel, bool shown) {
    if (panel) panel->setActive(shown);
}

}  // namespace

//   state                    main menu  garage  map list  then
//   MAIN_INTERFACE           shown      hidden  hidden    garage.closeHandle()
//   MAIN_MAP_LIST            shown      hidden  shown     garage.closeHandle()
//   MAIN_INTERFACE_GARAGE    hidden     shown   hidden    garage.initFunction()
//   IN_GAME ... CLEARANCE    hidden     hidden  hidden
//   the others               unchanged
void UISceneControl::setInterface(GameState state) {
    // mapListUI refers to a component, and the panel to show or hide is the node it sits on.
    // Without it mapList is null, which setShown() ignores.
    eng::Node* mapList = mapListUI ? &mapListUI->node() : nullptr;
    switch (state) {
        case GameState::MAIN_INTERFACE:
        case GameState::MAIN_MAP_LIST:
            setShown(mainInterface.get(), true);
            setShown(garageInterface.get(), false);
            setShown(mapList, state == GameState::MAIN_MAP_LIST);
            // The balance is read again each time the main menu comes up, so gold spent or earned
            // since then shows on return.
            if (state == GameState::MAIN_INTERFACE) showGold();
            // A missing garage is only logged: the panels have already been switched by then, and
            // the menu goes on working.
            if (garage) {
                garage->closeHandle();
            } else {
                eng::log::error("UISceneControl: garage is not set");
            }
            break;
        case GameState::MAIN_INTERFACE_GARAGE:
            setShown(mainInterface.get(), false);
            setShown(garageInterface.get(), true);
            setShown(mapList, false);
            if (garage) {
                garage->initFunction();
            } else {
                eng::log::error("UISceneControl: garage is not set");
            }
            break;
        case GameState::IN_GAME:
        case GameState::IN_GAME_DIE:
        case GameState::IN_GAME_EXIT:
        case GameState::IN_GAME_CLEARANCE:
            setShown(mainInterface.get(), false);
            setShown(garageInterface.get(), false);
            setShown(mapList, false);
            break;
        default:
            break;
    }
}

void UISceneControl::steeplechaseButtonFunction() {
    // Checked before anything changes, so without a map list the main menu stays as it is.
    if (!mapListUI) {
        eng::log::error("UISceneControl: mapListUI is not set");
        return;
    }
    // Runs on every visit and before the panel is shown, so the list is set up again for the map
    // chosen by then. importMapFile() relies on this order when it sets GameData::MapName first.
    mapListUI->initFunction();
    setInterface(GameState::MAIN_MAP_LIST);
}

void UISceneControl::grageButtonFunction() {
    setInterface(GameState::MAIN_INTERFACE_GARAGE);
}

void UISceneControl::exitGrageButtonFuntion() {
    setInterface(GameState::MAIN_INTERFACE);
}

void UISceneControl::exitMainButtonFunction() {
    // Only a phone with a quitConfirm panel stops here; the game then ends through
    // quitConfirmButtonFunction(), or goes on through quitCancelButtonFunction().
    if (quitConfirm && engine().platform().isMobile()) {
        quitConfirm->setActive(true);
        return;
    }
    engine().quit();
}

void UISceneControl::quitConfirmButtonFunction() {
    engine().quit();
}

void UISceneControl::quitCancelButtonFunction() {
    if (quitConfirm) quitConfirm->setActive(false);
}

void UISceneControl::replaysButtonFunction() {
    if (!replayList) {
        eng::log::error("UISceneControl: replayList is not set");
        return;
    }
    // No setInterface() call: the main menu's panels stay as they are beneath the list.
    replayList->open();
}

void UISceneControl::settingsButtonFunction() {
    if (!settingsPanel) {
        eng::log::error("UISceneControl: settingsPanel is not set");
        return;
    }
    settingsPanel->open();
}

void UISceneControl::update() {
    auto* input = engine().module<eng::Input>();
    if (!input || engine().platform().isMobile()) return;
    // Files dropped together are imported one after another. The map list keeps the message of the
    // last one, and GameData::MapName the last that succeeded.
    for (const std::string& file : input->droppedFiles()) importMapFile(file);
}

void UISceneControl::importMapFile(const std::string& file) {
    std::string why;
    // u8path reads the string as UTF-8, so a file name with Chinese characters also works where
    // the system's narrow encoding is a different one. An empty name means the import was refused,
    // with the reason in `why`.
    std::string name = MapCatalogue::importFile(engine(), std::filesystem::u8path(file), why);
    // A refused file leaves the player's earlier choice of map alone.
    if (!name.empty()) GameData::MapName = name;
    steeplechaseButtonFunction();
    if (mapListUI) mapListUI->showMessage(name.empty() ? why : "已导入地图「" + name + "」");
}

void UISceneControl::editorButtonFunction() {
    RunContext::of(engine()).editMap.clear();  // the workshop: the player picks or makes a map there
    engine().loadScene("Editor");
}

void UISceneControl::AdjustCanvasSize() {
    // The smaller ratio keeps the whole 1920 x 1080 layout on the screen: 2560 x 1080 gives
    // min(1.33, 1) = 1, and 960 x 1080 gives min(0.5, 1) = 0.5.
    float s = std::min(static_cast<float>(engine().screen().width()) / 1920.0f,
                       static_cast<float>(engine().screen().height()) / 1080.0f);
    node().setLocalScale({s, s, 1});
}

void UISceneControl::showGold() {
    // Without loaded save data the label keeps the text it has.
    if (gold && FileOperator::playData) gold->setText(std::to_string(FileOperator::playData->goldCoin));
}
