#pragma once
// The map list panel of the menu scene: one map of the catalogue at a time (the game's own maps, then the
// player's: MapCatalogue), a large picture of the current map and two clickable pictures of its neighbours;
// the play button stores the chosen map and starts the game scene. The list does not wrap: the neighbour
// picture that would move past an end is hidden. The game's maps show their drawn pictures; a player's map
// shows one drawn from its ground (MapPicture), with its length, and a map that cannot be ridden says why
// instead of starting.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MapCatalogue.h"

namespace eng {
class Sprite;
}
class UISceneControl;

class MapListUI : public eng::Component {
public:
    eng::Ref<UISceneControl> uiScene;  ///< the menu controller, for going back to the main menu
    eng::Ref<eng::Image> map;          ///< large picture of the current map
    eng::Ref<eng::Image> next;         ///< picture of the following map; a click browses forward
    eng::Ref<eng::Image> back;         ///< picture of the preceding map; a click browses backward
    eng::Ref<eng::Button> select;      ///< the play button (bound in the scene; not touched here)
    int number = 0;                    ///< index of the current map in the catalogue (maps())
    eng::Ref<eng::Text> mapName;       ///< our addition: the current map's name under its picture
    eng::Ref<eng::Text> message;       ///< our addition: why the last run could not start
    eng::Ref<eng::Node> messageBox;    ///< our addition: the plate holding message, hidden while it is empty
    eng::Ref<eng::Text> details;  ///< our addition: the current map's length (and best time) under its name
    eng::Ref<eng::Node> exportButton;  ///< our addition: writes the current map as a file to share (desktop)

    /// Reads the catalogue afresh and places the chooser at GameData::MapName; an unknown name (or no maps)
    /// leaves the chooser where it was.
    void initFunction();
    /// One map forward (the hidden `next` picture keeps a click from passing the end).
    void nextButtonFunction();
    /// One map backward.
    void backButtonFunction();
    /// The play button: GameData::MapName = the current map, then the game scene loads.
    void selectUIButtonFunction();
    /// The back button: the main menu.
    void exitUIButtonFunction();
    /// The export button: the current map as a shared map file in the data folder's exports, and where.
    void exportButtonFunction();
    /// The maps the chooser browses, in order.
    const std::vector<std::string>& maps() const { return maps_; }
    /// The line under the current map's name: "全长 1140 米", "我的地图 · 全长 640 米", with the best time.
    static std::string detailsOf(const MapCatalogue::Entry& e, const std::string& bestTime);
    /// Shows text in the message label, broken into lines that fit the panel; "" hides it with its plate.
    void showMessage(const std::string& text);
    /// text broken at spaces (or anywhere in a long word) into lines of at most width characters, at most
    /// maxLines of them (the last ends in "…" when text is longer). Lines of text keep their breaks.
    static std::string wrapLines(const std::string& text, size_t width, size_t maxLines);

    /// The picture of one of the game's maps: "Prefabs/MapTree/" + name + "Tex".
    static std::string picturePath(const std::string& mapName);

    /// What the panel shows with map i of n current: the maps in the three pictures (-1: hidden). Opening at
    /// a map and browsing to it show the same.
    struct View {
        int map = -1, back = -1, next = -1;
        bool operator==(const View&) const = default;
    };
    static View viewAt(int i, int n);
    /// The index of the first map named name, or -1 (also for an empty catalogue).
    static int indexOf(const std::vector<std::string>& maps, const std::string& name);

    static void describe(eng::Fields<MapListUI>& f);

    void onStart() override;

private:
    struct Shown {
        MapCatalogue::Entry entry;
        std::shared_ptr<eng::Sprite> picture;
    };
    /// Map i as read and checked (once per opening of the list), with its picture.
    const Shown& shown(int i);
    /// The player's best time on map name as the list shows it, with its bike and the best score
    /// ("1:07.32（J125）· 最高分 4700"), from the records (RunArchive); "" while there is none.
    std::string bestTimeOf(const std::string& name) const;
    /// Puts map i's picture into image and shows it; hides it for -1.
    void show(eng::Image* image, int i);
    void showView(const View& v);

    std::vector<std::string> maps_;
    std::map<std::string, Shown> shown_;
};
