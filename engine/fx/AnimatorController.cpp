/*
 * Builds a controller from JSON and refuses the whole of it at the first error, so a caller gets
 * either a complete controller or nullptr with a reason. States are read first because transitions
 * and the default state are checked against their names. load() wraps this for resource files and
 * logs the reason with the file's path.
 */
#include "engine/fx/AnimatorController.h"

#include "engine/core/Log.h"

namespace eng {

// The pointer goes into the states vector, so adding or removing states can invalidate it.
const AnimatorState* AnimatorController::state(std::string_view name) const {
    int i = stateIndex(name);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// With duplicate names the first one wins; a later state of the same name can't be reached by
// name.
int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, Assets* assets,
                                                                 std::string* error) {
    // Returning through this drops the half-built controller. The reason is written only when the
    // caller passed a place for it.
    auto fail = [&](std::string why) -> std::shared_ptr<AnimatorController> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!j.isObject()) return fail("a controller must be an object");
    auto c = std::make_shared<AnimatorController>();
    const Json* states = j.get("states");
    if (!states || !states->isArray() || states->items().empty())
        return fail("\"states\" must be a non-empty array");
    for (const Json& sj : states->items()) {
        AnimatorState s;
        const Json* name = sj.get("name");
        if (!name || !name->isString()) return fail("a state needs a \"name\"");
        s.name = name->asString();
        if (const Json* sp = sj.get("speed"); sp && sp->isNumber())
            s.speed = static_cast<float>(sp->asNumber());
        // A path loads through assets, an object is read in place, and null or no "clip" at all
        // gives a state without a clip. Other types are refused.
        if (const Json* clip = sj.get("clip")) {
            if (clip->isString()) {
                // Only clips given by path need the loader, so a controller with inline clips can
                // be read with assets null.
                if (!assets)
                    return fail("state \"" + s.name + "\": no asset loader for clip \"" + clip->asString() +
                                "\"");
                s.clip = assets->load<AnimationClip>(clip->asString());
                if (!s.clip)
                    return fail("state \"" + s.name + "\": clip \"" + clip->asString() + "\" is missing");
            } else if (clip->isObject()) {
                // A separate string, so the clip's own reason can be prefixed with the state's
                // name.
                std::string why;
                s.clip = AnimationClip::fromJson(*clip, &why);
                if (!s.clip) return fail("state \"" + s.name + "\": " + why);
            } else if (!clip->isNull()) {
                return fail("state \"" + s.name + "\": \"clip\" must be a path or a clip object");
            }
        }
        c->states.push_back(std::move(s));
    }
    if (const Json* list = j.get("transitions")) {
        if (!list->isArray()) return fail("\"transitions\" must be an array");
        for (const Json& tj : list->items()) {
            AnimatorTransition t;
            const Json* from = tj.get("from");
            const Json* to = tj.get("to");
            if (!from || !from->isString() || !to || !to->isString())
                return fail("a transition needs \"from\" and \"to\" state names");
            t.from = from->asString();
            t.to = to->asString();
            // Checked here because at run time a missing target would give enter() index -1, which
            // it ignores, after the trigger had already been used up.
            if (c->stateIndex(t.to) < 0) return fail("transition to an unknown state \"" + t.to + "\"");
            // "any" is exempt as a wildcard that Animator::takeTransition() compares by the same
            // word; it need not name a state.
            if (t.from != "any" && c->stateIndex(t.from) < 0)
                return fail("transition from an unknown state \"" + t.from + "\"");
            if (const Json* tr = tj.get("trigger"); tr && tr->isString()) t.trigger = tr->asString();
            if (const Json* et = tj.get("exitTime"); et && et->isNumber())
                t.exitTime = static_cast<float>(et->asNumber());
            // Without this check such a transition would fire at once: with no trigger only the
            // time is compared, and no normalised time from 0 up is below -1.
            if (t.trigger.empty() && t.exitTime < 0)
                return fail("transition " + t.from + " -> " + t.to +
                            " needs a \"trigger\" or an \"exitTime\"");
            c->transitions.push_back(std::move(t));
        }
    }
    if (const Json* d = j.get("defaultState"); d && d->isString()) {
        if (c->stateIndex(d->asString()) < 0)
            return fail("unknown \"defaultState\" \"" + d->asString() + "\"");
        c->defaultState = d->asString();
    } else {
        // Also reached when "defaultState" is not a string. front() is valid because an empty
        // "states" array was refused above.
        c->defaultState = c->states.front().name;
    }
    return c;
}

// Parse errors and content errors share one reason string; both end in a single log line and
// nullptr.
std::shared_ptr<AnimatorController> AnimatorController::load(AssetSource& src) {
    std::string why;
    auto j = Json::parse(src.bytes, &why);
    if (!j) {
        log::error(src.file.string() + ": malformed JSON: " + why);
        return nullptr;
    }
    auto c = fromJson(*j, &src.assets, &why);
    if (!c) log::error(src.file.string() + ": " + why);
    return c;
}

}  // namespace eng
