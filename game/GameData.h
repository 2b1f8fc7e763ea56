#pragma once
// The game's fixed catalogues (bikes, maps, prices) and the mode and map chosen for the next game scene.
// Class-wide, so they outlive scene changes; only Type and MapName change after start.
#include <string>
#include <vector>

#include "game/GameType.h"

class GameData {
public:
    static inline GameType Type = GameType::Game_Steeplechase;  ///< mode of the next or current run
    static inline std::string MapName = "田园";                 ///< map the steeplechase loader builds
    static inline const std::vector<std::string> motoList = {"J125", "miniY110", "Y250"};  ///< shop order
    static inline const std::vector<std::string> mapList = {"田园", "荒村", "牧场",
                                                            "山沟", "麦场", "荒山"};  ///< chooser order
    static inline const std::vector<int> goldList = {6500, 6800, 28000};  ///< prices, in motoList order

    /// Kept for the map list's sake: the list reads the player's maps itself (MapCatalogue).
    static void LoadMapList() {}
};
