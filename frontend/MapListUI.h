#pragma once
// The map list panel of the menu scene: one map of the catalogue at a time, a large picture of the current
// map and two clickable pictures of its neighbours; the play button stores the chosen map and starts the
// game scene. The list does not wrap: the neighbour picture that would move past an end is hidden.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UISceneControl;

class MapListUI : public eng::Component {
public:
    eng::Ref<UISceneControl> uiScene;  ///< the menu controller, for going back to the main menu
    eng::Ref<eng::Image> map;          ///< large picture of the current map
    eng::Ref<eng::Image> next;         ///< picture of the following map; a click browses forward
    eng::Ref<eng::Image> back;         ///< picture of the preceding map; a click browses backward
    eng::Ref<eng::Button> select;      ///< the play button (bound in the scene; not touched here)
    int number = 0;                    ///< index of the current map in GameData::mapList
    eng::Ref<eng::Text> mapName;       ///< our addition: the current map's name under its picture

    /// Places the chooser at GameData::MapName; an unknown name (or no maps) leaves it as it was.
    void initFunction();
    /// One map forward (the hidden `next` picture keeps a click from passing the end).
    void nextButtonFunction();
    /// One map backward.
    void backButtonFunction();
    /// The play button: GameData::MapName = the current map, then the game scene loads.
    void selectUIButtonFunction();
    /// The back button: the main menu.
    void exitUIButtonFunction();

    /// The picture of a map: "Prefabs/MapTree/" + name + "Tex".
    static std::string picturePath(const std::string& mapName);

    static void describe(eng::Fields<MapListUI>& f);

private:
    /// Puts map i's picture into image (nothing when the index is outside the catalogue).
    void show(eng::Image* image, int i);
};
