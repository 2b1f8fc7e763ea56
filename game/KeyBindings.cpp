/*
 * Checks the player's one key per action and writes the keys into the input module's axis table.
 * The table in actions() drives it: each row ties a key field to one side of a named axis, and the
 * checks, the rewriting and the lookup walk its rows. problem() runs refusal() over the actions,
 * while apply() goes through appliedTo() without checking, so checking first is up to the caller.
 */
#include "game/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Input.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which non-ASCII bytes can be where char is signed.
std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const std::vector<KeyBindings::Action>& KeyBindings::actions() {
    // Built once on first use; the row number is the index refusal() takes. The axis names have to
    // match InputBindings exactly, since a row that finds no key entry changes nothing.
    static const std::vector<Action> kActions = {
        {&KeyBindings::throttle, "throttle", "加油", "Mouse ScrollWheel", false},
        {&KeyBindings::closeThrottle, "closeThrottle", "收油", "Mouse ScrollWheel", true},
        {&KeyBindings::clutchOut, "clutchOut", "松开离合", "clutch", false},
        {&KeyBindings::clutchIn, "clutchIn", "捏住离合", "clutch", true},
        {&KeyBindings::gear1, "gear1", "1 挡", "gear 1", true},
        {&KeyBindings::gear2, "gear2", "2 挡", "gear 2", true},
        {&KeyBindings::gear3, "gear3", "3 挡", "gear 3", true},
        {&KeyBindings::gear4, "gear4", "4 挡", "gear 4", true},
        {&KeyBindings::gear5, "gear5", "5 挡", "gear 5", true},
        {&KeyBindings::gearUp, "gearUp", "升一挡", "gear up", true},
        {&KeyBindings::gearDown, "gearDown", "降一挡", "gear down", true},
        {&KeyBindings::brake, "brake", "刹车", "brake", true},
        {&KeyBindings::leanForward, "leanForward", "身体前倾", "Mouse X", true},
        {&KeyBindings::leanBack, "leanBack", "身体后仰", "Mouse X", false},
        {&KeyBindings::leanUp, "leanUp", "身体抬起", "Mouse Y", true},
        {&KeyBindings::leanDown, "leanDown", "身体压低", "Mouse Y", false},
    };
    return kActions;
}

const std::vector<std::string>& KeyBindings::reserved() {
    static const std::vector<std::string> kReserved = {"escape", "f11", "return"};
    return kReserved;
}

std::string KeyBindings::refusal(size_t action, const std::string& keyName, const eng::Input* input) const {
    const std::vector<Action>& all = actions();
    if (action >= all.size()) return "没有这个操作";
    // Later comparisons use this lower case form, so "Escape" is refused like "escape".
    std::string key = lowerCase(keyName);
    std::string shown = input ? input->keyLabel(key) : key;
    if (key.empty()) return "没有按键";
    if (std::find(reserved().begin(), reserved().end(), key) != reserved().end())
        return "「" + shown + "」留作它用，不能绑定";
    if (input && !input->isKnownKey(key)) return "不认识的按键「" + key + "」";
    // The action's own row is skipped, so it can be given its present key again.
    for (size_t i = 0; i < all.size(); ++i)
        if (i != action && lowerCase(this->*all[i].key) == key)
            return "「" + shown + "」已用于" + all[i].label;
    if (input) {
        // The second keys of the bindings (A / D, the gamepad's buttons) are taken by their side of an axis.
        const Action& me = all[action];
        for (const eng::InputAxis& a : input->axes()) {
            if (a.type != eng::AxisType::Key) continue;
            for (bool positive : {true, false}) {
                const std::string& second = positive ? a.altPositive : a.altNegative;
                // An action may take the second key of its own side: "d" is fine for leanForward,
                // on the positive side of "Mouse X", but refused for throttle. Empty second keys
                // cannot match, as key is not empty here.
                if (lowerCase(second) != key || (a.name == me.axis && positive == me.positive)) continue;
                auto owner = std::find_if(all.begin(), all.end(), [&](const Action& o) {
                    return a.name == o.axis && positive == o.positive;
                });
                // A side without an action, such as "gamepad a" on "Submit", is reported by its
                // axis name.
                return "「" + shown + "」已用于" + (owner != all.end() ? owner->label : a.name.c_str());
            }
        }
    }
    return "";
}

std::string KeyBindings::problem(const eng::Input* input) const {
    KeyBindings defaults;
    const std::vector<Action>& all = actions();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& key = this->*all[i].key;
        // An empty key passes only for gearUp and gearDown, whose defaults are empty; another
        // emptied action goes on to refusal() and is reported.
        if (key.empty() && (defaults.*all[i].key).empty()) continue;
        std::string why = refusal(i, key, input);
        if (!why.empty()) return std::string(all[i].id) + ": " + why;
    }
    return "";
}

std::vector<eng::InputAxis> KeyBindings::appliedTo(std::vector<eng::InputAxis> axes) const {
    for (const Action& act : actions()) {
        std::string key = lowerCase(this->*act.key);
        // An empty key clears its side of the axis.
        for (eng::InputAxis& a : axes)
            if (a.type == eng::AxisType::Key && a.name == act.axis)
                (act.positive ? a.positive : a.negative) = key;
    }
    return axes;
}

void KeyBindings::apply(eng::Input& input) const {
    std::vector<eng::InputAxis> axes = appliedTo(input.axes());
    // Setting the axes restarts their running values, so an unchanged table is not set again.
    if (axes != input.axes()) input.setAxes(std::move(axes));
}

// The default key serves to find the action: "w" finds throttle, and if the player moved that to
// "i", the result is "i".
std::string KeyBindings::boundTo(const eng::Input& input, const std::string& defaultKey) {
    KeyBindings defaults;
    for (const Action& act : actions()) {
        if (defaults.*act.key != defaultKey) continue;
        for (const eng::InputAxis& a : input.axes())
            if (a.type == eng::AxisType::Key && a.name == act.axis) {
                const std::string& key = act.positive ? a.positive : a.negative;
                return key.empty() ? defaultKey : key;
            }
    }
    return defaultKey;
}
