#pragma once
// The states of an animated object and the ways between them, loaded by resource path.
//
//   {"defaultState": "upDownAnim",
//    "states": [{"name": "upDownAnim", "clip": "Animations/prop_bob", "speed": 1},
//               {"name": "pickUp", "clip": { ...an inline clip... }}],
//    "transitions": [{"from": "upDownAnim", "to": "pickUp", "trigger": "pickUpTrigger"},
//                    {"from": "pickUp", "to": "gone", "exitTime": 1},
//                    {"from": "any", "to": "upDownAnim", "trigger": "reset"}]}
// A transition with a trigger fires when the trigger is set while its "from" state plays ("any": every
// state) and uses the trigger up; one with an exitTime fires when the state's normalised time
// (0 at the start, 1 at the end of the clip) reaches it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/fx/AnimationClip.h"

namespace eng {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  ///< none: the state holds still
    float speed = 1;                      ///< factor on the clip's time
};

struct AnimatorTransition {
    std::string from;     ///< state name, or "any"
    std::string to;       ///< state name
    std::string trigger;  ///< trigger that fires it; empty: exitTime does
    float exitTime = -1;  ///< normalised time that fires it (< 0: none)
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kExtensions[] = {".json"};
    static std::shared_ptr<AnimatorController> load(AssetSource& src);
    /// Reads a controller; clips given by path load through assets. nullptr with a reason when malformed.
    static std::shared_ptr<AnimatorController> fromJson(const Json& j, Assets* assets, std::string* error);

    std::string defaultState;  ///< played first; empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* state(std::string_view name) const;
    int stateIndex(std::string_view name) const;  ///< -1 when absent
};

}  // namespace eng
