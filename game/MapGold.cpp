/*
 * Pays gold for runs on players' maps and keeps a ledger of what each map has paid on one day.
 * pay() loads the ledger, drops it when it is broken or of another day, asks due() for the amount,
 * adds that to the map's entry and hands the whole ledger to the writer. The balance itself is not
 * touched here: the caller has to add the returned gold.
 */
#include "game/MapGold.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

int MapGold::Ledger::of(const std::string& map) const {
    for (const auto& [name, gold] : paid)
        if (name == map) return gold;
    return 0;
}

int MapGold::Ledger::total() const {
    // Summed in a wider type, since a ledger read from a file can hold many entries of up to
    // kDayCap each; capping the sum brings it back into int range.
    long long sum = 0;
    for (const auto& p : paid) sum += p.second;
    return static_cast<int>(std::min<long long>(sum, kDayCap));
}

// With 5000 already paid for the map, a score of 8000 is owed 3000; if all maps together have paid
// 29000, only 1000 of that is due. A negative score counts as 0.
int MapGold::due(const Ledger& ledger, const std::string& map, int score) {
    int best = std::clamp(score, 0, kMapDayCap);
    int owed = std::max(0, best - ledger.of(map));
    return std::min(owed, std::max(0, kDayCap - ledger.total()));
}

std::string MapGold::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string MapGold::toText(const Ledger& ledger) {
    eng::Json paid = eng::Json::object();
    for (const auto& [name, gold] : ledger.paid) paid[name] = gold;
    return eng::Json::object({{"day", ledger.day}, {"paid", std::move(paid)}}).dump();
}

bool MapGold::fromText(const std::string& text, Ledger& out, std::string& why) {
    auto j = eng::Json::parse(text, &why);
    if (!j) return false;
    const eng::Json* day = j->isObject() ? j->get("day") : nullptr;
    const eng::Json* paid = j->isObject() ? j->get("paid") : nullptr;
    if (!day || !day->isString() || !paid || !paid->isObject()) {
        why = "not a ledger (a \"day\" and what was \"paid\")";
        return false;
    }
    Ledger l;
    l.day = day->asString();
    for (const auto& [name, gold] : paid->members()) {
        // The negated comparison refuses NaN as well as negative numbers.
        if (!gold.isNumber() || !(gold.asNumber() >= 0)) {
            why = "what \"" + name + "\" paid is not a number of gold";
            return false;
        }
        // Capped before the cast, because converting a double too large for int is undefined.
        l.paid.push_back({name, static_cast<int>(std::min(gold.asNumber(), static_cast<double>(kDayCap)))});
    }
    // out is changed only once the whole text has been accepted.
    out = std::move(l);
    return true;
}

int MapGold::pay(eng::Engine& engine, const std::string& map, int score, const std::string& day) {
    const std::filesystem::path file = engine.platform().dataDir() / kFileName;
    Ledger ledger;
    std::string text;
    // A ledger still waiting to be written is newer than the one on disk; reading the disk first
    // could miss a payment just made and pay it twice.
    bool there = engine.writer().pendingText(file, text) || eng::files::readText(file, text);
    std::string why;
    if (there && !fromText(text, ledger, why)) {
        // Kept beside the save for a look, never over an older one; the day starts afresh.
        std::string error;
        std::optional<std::filesystem::path> kept = eng::files::keepAside(file, error);
        eng::log::error(
            "The map gold ledger " + file.string() + " is unusable (" + why + "); " +
            (kept ? "it is kept as " + kept->string() : "it could not be kept aside (" + error + ")"));
        ledger = {};
    }
    // A new or discarded ledger has an empty day, so it gets its date here too.
    if (ledger.day != day) ledger = {day, {}};
    int gold = due(ledger, map, score);
    auto it =
        std::find_if(ledger.paid.begin(), ledger.paid.end(), [&](const auto& p) { return p.first == map; });
    if (it == ledger.paid.end())
        ledger.paid.push_back({map, gold});
    else
        it->second += gold;
    eng::log::info("The player's map \"" + map + "\" pays " + std::to_string(gold) + " gold of a score of " +
                   std::to_string(score) + " today (" + std::to_string(ledger.of(map)) + " of at most " +
                   std::to_string(kMapDayCap) + " for this map, " + std::to_string(ledger.total()) +
                   " of at most " + std::to_string(kDayCap) + " for all)");
    eng::WriteRequest save;
    save.files = {{file, toText(ledger)}};
    save.label = "the map gold ledger";
    engine.writer().write(std::move(save));
    return gold;
}
