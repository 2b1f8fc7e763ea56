/*
 * Compares finished runs with the stored bests, and turns the whole set into JSON text and back.
 * offerMap and offerCourse find or create the entry and leave the comparison of times to the
 * shared offer(). Reading is all or nothing: one malformed entry refuses the whole text, and the
 * caller's records are replaced only after the last entry has passed.
 */
#include "game/Records.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Json.h"

namespace {

constexpr int64_t kLongestMs = int64_t{1} << 40;  // no run lasts 34 years

eng::Json bestJson(const Records::Best& b) {
    eng::Json j = eng::Json::object();
    j["timeMs"] = b.timeMs;
    j["bike"] = b.bike;
    j["replay"] = b.replay;
    j["at"] = b.at;
    return j;
}

/// A best time from its JSON; a reason in why when it is not one.
bool readBest(const eng::Json& j, const std::string& where, Records::Best& out, std::string& why) {
    if (!j.isObject()) {
        why = where + " should be an object, found " + j.typeName();
        return false;
    }
    const eng::Json* time = j.get("timeMs");
    // Finite and within the limit before asInt(), so the conversion to an integer gets a value it
    // can hold.
    if (!time || !time->isNumber() || !std::isfinite(time->asNumber()) || time->asNumber() <= 0 ||
        time->asNumber() > static_cast<double>(kLongestMs)) {
        why = where + ": \"timeMs\" should be a positive number of milliseconds";
        return false;
    }
    out.timeMs = time->asInt();
    // A missing bike or replay becomes an empty string, while one of the wrong type refuses the
    // file.
    for (auto [key, into] : {std::pair{"bike", &out.bike}, {"replay", &out.replay}}) {
        const eng::Json* v = j.get(key);
        if (v && !v->isString()) {
            why = where + ": \"" + key + "\" should be a string, found " + v->typeName();
            return false;
        }
        *into = v ? v->asString() : "";
    }
    const eng::Json* at = j.get("at");
    // The date is the lenient field: missing or not a number, it is 0 and the record still counts.
    out.at = at && at->isNumber() ? at->asInt() : 0;
    return true;
}

// had comes from the caller because its operator[] has already made the entry: a new one has
// timeMs 0, which no run could beat. A tie keeps the older run. With a best of 83420, a run of
// 83000 gives newBest and bestBeforeMs 83420, so marginMs(83000) is 420.
Records::Verdict offer(Records::Best& best, bool had, const Records::Best& run) {
    Records::Verdict v;
    v.bestBeforeMs = had ? best.timeMs : -1;
    v.newBest = !had || run.timeMs < best.timeMs;
    if (v.newBest) best = run;
    return v;
}

}  // namespace

Records::Verdict Records::offerMap(const std::string& map, const Best& run, int score) {
    // Looked up before maps[map] below, which inserts a missing entry and would make every map
    // look ridden.
    auto it = maps.find(map);
    bool had = it != maps.end();
    MapRecord& rec = maps[map];
    Verdict v = offer(rec.time, had, run);
    // Judged apart from the time, so a record's time and score can come from different runs. A
    // first finish sets the score even when it is 0.
    v.newBestScore = !had || score > rec.score;
    if (v.newBestScore) rec.score = score;
    return v;
}

Records::Verdict Records::offerCourse(const std::string& code, const Best& run) {
    std::string key = courseKey(code, run.bike);
    bool had = courses.count(key) > 0;
    return offer(courses[key], had, run);
}

bool Records::dropReplay(const std::string& replay) {
    // An empty name means that no replay was kept; without this check it would match every record
    // of that sort.
    if (replay.empty()) return false;
    size_t before = maps.size() + courses.size();
    // The whole map entry goes, its best score included.
    std::erase_if(maps, [&](const auto& m) { return m.second.time.replay == replay; });
    std::erase_if(courses, [&](const auto& c) { return c.second.replay == replay; });
    return maps.size() + courses.size() != before;
}

const Records::MapRecord* Records::mapRecord(const std::string& map) const {
    auto it = maps.find(map);
    // Points into the map: valid until this entry is erased or the records are replaced.
    return it == maps.end() ? nullptr : &it->second;
}

const Records::Best* Records::courseBest(const std::string& code, const std::string& bike) const {
    auto it = courses.find(courseKey(code, bike));
    return it == courses.end() ? nullptr : &it->second;
}

std::string Records::toText(const Records& r) {
    eng::Json maps = eng::Json::object(), courses = eng::Json::object();
    for (const auto& [name, rec] : r.maps) {
        eng::Json j = bestJson(rec.time);
        j["score"] = rec.score;
        maps[name] = std::move(j);
    }
    for (const auto& [key, best] : r.courses) courses[key] = bestJson(best);
    eng::Json root = eng::Json::object();
    root["maps"] = std::move(maps);
    root["courses"] = std::move(courses);
    return root.dump(2);
}

bool Records::fromText(const std::string& text, Records& out, std::string& why) {
    std::optional<eng::Json> json = eng::Json::parseObject(text, why);
    if (!json) return false;
    Records r;
    for (const char* part : {"maps", "courses"}) {
        const eng::Json* group = json->get(part);
        // A missing group reads as an empty one.
        if (!group) continue;
        if (!group->isObject()) {
            why = std::string("\"") + part + "\" should be an object, found " + group->typeName();
            return false;
        }
        for (const auto& [key, value] : group->members()) {
            Best b;
            if (!readBest(value, std::string(part) + " \"" + key + "\"", b, why)) return false;
            if (std::string(part) == "courses") {
                r.courses[key] = b;
                continue;
            }
            const eng::Json* score = value.get("score");
            if (score && (!score->isNumber() || !std::isfinite(score->asNumber()))) {
                why = "maps \"" + key + "\": \"score\" should be a number";
                return false;
            }
            // A score out of range is clamped, not refused: -5 becomes 0. A missing score is 0
            // too.
            r.maps[key] = {
                b, score ? static_cast<int>(std::clamp<int64_t>(score->asInt(), 0, 1'000'000'000)) : 0};
        }
    }
    out = std::move(r);
    return true;
}
