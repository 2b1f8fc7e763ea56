#pragma once
// What a run on a player's map pays into the gold balance. The game's own maps pay a run's score as it is;
// a player's map could be made to pay anything (300 props of 500 beside the start), so its gold is paid
// once a day: on each day, a player's map pays at most the best score ridden on it that day, and no more
// than kMapDayCap (about what the richest of the game's maps holds in props); a run that beats the day's
// best is paid the difference. All the player's maps together pay at most kDayCap a day, so that making
// maps by the dozen mints nothing either.
//
// The ledger of the day ("mapGold.json" beside the save: the day and what each map has paid on it) goes to
// the engine's writer after every payment, atomically; a file that cannot be read is kept as
// "mapGold.json.bad" and the day starts afresh. A ledger of another day is of no account.
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

class MapGold {
public:
    static constexpr const char* kFileName = "mapGold.json";
    static constexpr int kMapDayCap = 10000;  ///< gold one player's map pays in a day
    static constexpr int kDayCap = 30000;     ///< gold all the player's maps pay in a day

    /// What the player's maps have paid on one day.
    struct Ledger {
        std::string day;                                ///< "2026-12-26", local time
        std::vector<std::pair<std::string, int>> paid;  ///< map name, gold paid on day

        int of(const std::string& map) const;
        int total() const;
    };

    /// The gold a run scoring score on the player's map map is due on ledger's day.
    static int due(const Ledger& ledger, const std::string& map, int score);
    /// Pays a run scoring score on map on day: reads the ledger beside the save, notes what is due and hands
    /// the ledger to the writer; returns the gold to add to the balance.
    static int pay(eng::Engine& engine, const std::string& map, int score, const std::string& day);
    /// Today's date in local time, "YYYY-MM-DD".
    static std::string today();

    /// The ledger's text, and back; false with why for a text that is no ledger.
    static std::string toText(const Ledger& ledger);
    static bool fromText(const std::string& text, Ledger& out, std::string& why);
};
