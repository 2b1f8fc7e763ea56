#pragma once
// The player's save record: the bike ridden, the gold balance and the bikes owned. Its persisted form is
// "playerData.json" (see FileOperator), with the keys in the order of the fields below.
#include <string>
#include <vector>

#include "engine/core/Fields.h"

class PlayData {
public:
    std::string currectMoto;            ///< name of the bike the player rides (a GameData::motoList name)
    int goldCoin = 0;                   ///< gold balance
    std::vector<std::string> motoList;  ///< names of the bikes the player owns; a new record owns none
    /// The player has not yet ridden off on a first run: the HUD shows how to. A new save starts with it.
    /// Stored as "firstRide": true only while it holds (FileOperator), so a file without the key, also
    /// one written before the key existed, belongs to a player who has ridden.
    bool firstRide = false;

    static void describe(eng::Fields<PlayData>& f) {
        f("currectMoto", &PlayData::currectMoto);
        f("goldCoin", &PlayData::goldCoin);
        f("motoList", &PlayData::motoList);
    }

    bool operator==(const PlayData&) const = default;
};
