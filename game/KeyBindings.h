#pragma once
// The keys a desktop player has bound to the bike's controls: one key per action (throttle, close the
// throttle, the clutch both ways, the five gears, one gear up and down, the brake, the four leans). Kept in
// the settings file under "keys"; the settings panel's controls page lists and rebinds them.
//
// apply() writes them into the input module's bindings: each action is one side of a named axis
// (InputBindings), and every key binding of that axis gets the key on that side, so the game's driving
// mapping (DriveInput) and the autopilot read the keys the player chose. The second keys of the built-in
// bindings (A / D beside the arrows, the gamepad's buttons) stay as they are.
//
// A key is refused for an action (refusal) when it is reserved (Esc pauses and leaves, F11 switches
// fullscreen, Return confirms), unknown to the platform, or already used by another action (its key or a
// second key of its axis).
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/input/InputAxis.h"

namespace eng {
class Input;
}

class KeyBindings {
public:
    std::string throttle = "w";         ///< opens the throttle ("Mouse ScrollWheel", negative)
    std::string closeThrottle = "s";    ///< closes the throttle ("Mouse ScrollWheel", positive)
    std::string clutchOut = "e";        ///< lets the clutch out ("clutch", negative)
    std::string clutchIn = "q";         ///< pulls the clutch in ("clutch", positive)
    std::string gear1 = "1";            ///< engages gear 1 ("gear 1")
    std::string gear2 = "2";            ///< engages gear 2 ("gear 2")
    std::string gear3 = "3";            ///< engages gear 3 ("gear 3")
    std::string gear4 = "4";            ///< engages gear 4 ("gear 4")
    std::string gear5 = "5";            ///< engages gear 5 ("gear 5")
    std::string gearUp;                 ///< one gear up ("gear up"); "" no key
    std::string gearDown;               ///< one gear down ("gear down"); "" no key
    std::string brake = "space";        ///< both brakes ("brake")
    std::string leanForward = "right";  ///< leans the rider forward ("Mouse X", positive)
    std::string leanBack = "left";      ///< leans the rider back ("Mouse X", negative)
    std::string leanUp = "up";          ///< raises the rider ("Mouse Y", positive)
    std::string leanDown = "down";      ///< lowers the rider ("Mouse Y", negative)

    /// One rebindable action: its key field, its name on the controls page, and the side of the axis it is.
    struct Action {
        std::string KeyBindings::*key;  ///< the field holding its key
        const char* id;                 ///< the field's name in the file
        const char* label;              ///< what the controls page calls it
        const char* axis;               ///< the named axis (InputBindings)
        bool positive;                  ///< the axis's positive side (else negative)
    };
    static const std::vector<Action>& actions();
    /// Keys no action may take.
    static const std::vector<std::string>& reserved();

    /// Why key cannot be bound to actions()[action] ("" when it can). With an input module the key must be
    /// one the platform knows, and the other actions' second keys count as taken.
    std::string refusal(size_t action, const std::string& key, const eng::Input* input) const;
    /// The first problem of the whole record ("" when none): an action with a refused key (an empty one
    /// only where the action has no key by default).
    std::string problem(const eng::Input* input) const;
    /// axes with every key binding of each action's axis given the action's key on its side.
    std::vector<eng::InputAxis> appliedTo(std::vector<eng::InputAxis> axes) const;
    /// The input module's bindings with these keys (their running values restart at 0).
    void apply(eng::Input& input) const;
    /// The key the input module now binds to the action whose default key is defaultKey (defaultKey itself
    /// when no action has it): for riders that press the game's own keys, such as the autopilot.
    static std::string boundTo(const eng::Input& input, const std::string& defaultKey);

    bool operator==(const KeyBindings&) const = default;

    static void describe(eng::Fields<KeyBindings>& f) {
        f("throttle", &KeyBindings::throttle);
        f("closeThrottle", &KeyBindings::closeThrottle);
        f("clutchOut", &KeyBindings::clutchOut);
        f("clutchIn", &KeyBindings::clutchIn);
        f("gear1", &KeyBindings::gear1);
        f("gear2", &KeyBindings::gear2);
        f("gear3", &KeyBindings::gear3);
        f("gear4", &KeyBindings::gear4);
        f("gear5", &KeyBindings::gear5);
        f("gearUp", &KeyBindings::gearUp);
        f("gearDown", &KeyBindings::gearDown);
        f("brake", &KeyBindings::brake);
        f("leanForward", &KeyBindings::leanForward);
        f("leanBack", &KeyBindings::leanBack);
        f("leanUp", &KeyBindings::leanUp);
        f("leanDown", &KeyBindings::leanDown);
    }
};
