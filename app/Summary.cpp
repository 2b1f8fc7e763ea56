/*
 * Gathers a run's figures into one JSON object, makes it printable by editing it in place, and
 * closes the engine; summary reads the live engine, so it must come before endRun, which empties
 * the holder.
 */
#include "app/Summary.h"

#include <cmath>

namespace app {

eng::Json summary(eng::Engine& engine, double wallSeconds) {
    eng::Json s = eng::Json::object();
    s["scene"] = engine.sceneName();
    s["frames"] = engine.time().frameCount();
    s["sim_seconds"] = engine.time().time();
    s["wall_seconds"] = wallSeconds;
    // Copied last, so a reported value named like a field above, such as "frames", replaces it.
    for (auto& [key, value] : engine.reportValues().members()) s[key] = value;
    return s;
}

namespace {

void replace(eng::Json& v, const std::string& path, std::vector<std::string>& found) {
    if (v.isNumber() && !v.isInt()) {
        double d = v.asNumber();
        if (!std::isfinite(d)) {
            found.push_back(path);
            v = std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
        }
    } else if (v.isArray()) {
        for (size_t i = 0; i < v.items().size(); ++i)
            replace(v.items()[i], path + "[" + std::to_string(i) + "]", found);
    } else if (v.isObject()) {
        // The root's path is empty, so its keys get no leading dot: "box", then "box.vx".
        for (auto& [key, member] : v.members()) replace(member, path.empty() ? key : path + "." + key, found);
    }
}

}  // namespace

std::vector<std::string> replaceNonFinite(eng::Json& value) {
    std::vector<std::string> found;
    replace(value, "", found);
    return found;
}

int endRun(std::optional<eng::Engine>& engine, int code) {
    if (!engine) return code;
    engine->shutdown();
    // Read after shutdown, whose saves can still fail, and before reset destroys the writer.
    bool lost = !engine->writer().unsaved().empty();
    engine.reset();
    // A code that is already nonzero is kept: 130 stays 130 even when a write was lost.
    return lost && code == 0 ? 1 : code;
}

}  // namespace app
