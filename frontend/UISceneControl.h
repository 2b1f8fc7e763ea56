#pragma once
// The controller of the menu scene "UIScene": at creation it reads the save file (creating it on the first
// run) and the settings, on its first frame it shows the main menu, and it switches between the main menu,
// the map list and the garage in answer to the menu's buttons. The game states name its panels only; the
// game controller's current state is neither read nor written here. Back from a run that could not start
// (RunContext::leaveMessage), the menu opens on the map list with the reason shown.
//
// On a desktop the main menu also leads to the terrain editor's map workshop (the scene "Editor", where new
// maps are made and the player's maps edited, renamed and deleted), and a map file dropped on the window is
// imported (MapCatalogue) and shown on the map list.
//
// Canvas scaling: the menu canvas is scaled by the engine's canvas (scale with the screen, matching the
// height of the 1920 x 1080 layout). AdjustCanvasSize is kept for a canvas that is not, and nothing calls it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/GameState.h"

class Garage;
class MapListUI;
class ReplayListUI;
class SettingsPanel;

class UISceneControl : public eng::Component {
public:
    /// Bike names, in shop order; nothing reads them (the garage uses GameData's catalogue).
    static inline const std::vector<std::string> motoList = {"J125", "miniY110", "Y250"};
    /// Bike prices, in the order of motoList; nothing reads them.
    static inline const std::vector<int> goldList = {6500, 6800, 28000};

    eng::Ref<eng::Node> mainInterface;      ///< the main menu panel (may be absent)
    eng::Ref<eng::Node> garageInterface;    ///< the garage panel (may be absent)
    eng::Ref<Garage> garage;                ///< the garage controller (required)
    eng::Ref<MapListUI> mapListUI;          ///< the map list panel (required by the start button)
    eng::Ref<eng::Text> gold;               ///< our addition: the gold balance on the main menu
    eng::Ref<SettingsPanel> settingsPanel;  ///< our addition: the settings behind the menu's button
    eng::Ref<eng::Node> editorButton;       ///< our addition: the way to the map editor (desktop only)
    eng::Ref<ReplayListUI> replayList;      ///< our addition: the replay list behind the menu's button
    eng::Ref<eng::Node> quitConfirm;        ///< the question before quitting on a phone (none: no question)

    /// Shows and hides the panels for a menu state (see the table in the source).
    void setInterface(GameState state);
    /// The main menu's start button: the map list, placed at the chosen map.
    void steeplechaseButtonFunction();
    /// The main menu's garage button.
    void grageButtonFunction();
    /// The garage's back button: the main menu.
    void exitGrageButtonFuntion();
    /// The main menu's quit button: ends the game (nothing is unsaved at this point). On a phone, where a
    /// stray tap must not end it, it asks first (quitConfirm).
    void exitMainButtonFunction();
    /// The question's quit button: ends the game.
    void quitConfirmButtonFunction();
    /// The question's cancel button: back to the main menu.
    void quitCancelButtonFunction();
    /// Rally starts from the game scene's own panel; the menu offers no rally button.
    void rallyButtonFunction() {}
    /// Our addition: the main menu's settings button opens the settings panel over the menu.
    void settingsButtonFunction();
    /// Our addition: the main menu's replays button opens the replay list over the menu.
    void replaysButtonFunction();
    /// Our addition: the main menu's editor button opens the terrain editor's map workshop.
    void editorButtonFunction();
    /// Our addition: stores a shared map file (one dropped on the window) among the player's maps and opens
    /// the map list at it, or says why it is refused.
    void importMapFile(const std::string& file);
    /// Scales this object's rectangle by min(screen width / 1920, screen height / 1080). Not used.
    void AdjustCanvasSize();

    void onCreate() override;
    void onStart() override;
    void update() override;

    static void describe(eng::Fields<UISceneControl>& f);

private:
    void showGold();
};
