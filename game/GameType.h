#pragma once
// The mode of a run in the game scene (held in GameData::Type).

enum class GameType {
    Game_Steeplechase = 0,
    Game_Rally = 1,
};
