// The keys of the bike's controls: the defaults are the built-in bindings, what a key may not be, and the
// input module reading the keys the player chose.
#include <gtest/gtest.h>

#include "GameTest.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/InputBindings.h"
#include "game/KeyBindings.h"

namespace {

class KeyBindingsInput : public test::GameTest {
protected:
    // With loadConfig off no input.json is read, and setAxes puts the built-in bindings in place,
    // so each test starts from the defaults whatever the config file holds.
    void SetUp() override {
        eng::InputOptions io;
        io.loadConfig = false;
        io.builtInAxes = InputBindings::builtIn();
        input = &engine().addModule(std::make_unique<eng::Input>(engine(), io));
        input->setAxes(InputBindings::builtIn());
    }
    // Turns an action's id into its index in KeyBindings::actions(), the form refusal() takes. An
    // unknown id records a failure and returns 0; a fatal ASSERT cannot be used in a function that
    // returns a value.
    size_t action(const std::string& id) const {
        const auto& all = KeyBindings::actions();
        for (size_t i = 0; i < all.size(); ++i)
            if (id == all[i].id) return i;
        ADD_FAILURE() << id;
        return 0;
    }
    eng::Input* input = nullptr;
};

}  // namespace

TEST_F(KeyBindingsInput, TheDefaultKeysAreTheBuiltInBindings) {
    KeyBindings keys;
    // Applying untouched defaults must give the list back unchanged, order included.
    EXPECT_EQ(keys.appliedTo(InputBindings::builtIn()), InputBindings::builtIn());
    EXPECT_EQ(keys.problem(input), "");
    EXPECT_EQ(KeyBindings::actions().size(), 16u);
}

// An empty refusal means the key may be used. The messages show a key by its display name ("s"
// becomes 「S」), but repeat an unknown one as it was given.
TEST_F(KeyBindingsInput, AKeyIsRefusedWhenReservedUnknownOrTaken) {
    KeyBindings keys;
    struct Case {
        const char* action;
        const char* key;
        const char* refusal;  // "" taken
    } cases[] = {
        {"throttle", "x", ""},
        {"throttle", "W", ""},  // its own key again, in any case
        {"throttle", "escape", "「Escape」留作它用，不能绑定"},
        {"brake", "f11", "「F11」留作它用，不能绑定"},
        {"brake", "return", "「Return」留作它用，不能绑定"},
        {"throttle", "s", "「S」已用于收油"},
        {"gear1", "space", "「Space」已用于刹车"},
        {"leanForward", "a", "「A」已用于身体后仰"},  // the second key of lean back
        {"leanForward", "d", ""},                     // its own second key
        {"clutchIn", "nosuchkey", "不认识的按键「nosuchkey」"},
        {"gearUp", "", "没有按键"},
    };
    eng::log::Capture quiet;
    // No case stores its key in keys, so each row is judged against the defaults and not against
    // the rows before it.
    for (const Case& c : cases) EXPECT_EQ(keys.refusal(action(c.action), c.key, input), c.refusal) << c.key;
}

TEST_F(KeyBindingsInput, TheInputModuleReadsTheNewKeys) {
    KeyBindings keys;
    keys.throttle = "x";
    keys.brake = "b";
    keys.gearUp = "pageup";
    ASSERT_EQ(keys.problem(input), "");
    keys.apply(*input);
    input->injectKey("x", true);
    input->injectKey("b", true);
    input->injectKey("pageup", true);
    engine().frame(0.01f);
    // Opening the throttle is the negative side of this axis, hence less than zero.
    EXPECT_LT(input->getAxis("Mouse ScrollWheel"), 0) << "x opens the throttle";
    EXPECT_TRUE(input->getButtonDown("brake"));
    EXPECT_TRUE(input->getButtonDown("gear up"));
    input->injectKey("x", false);
    input->injectKey("w", true);
    // Space, the default brake key, goes down while b still holds the brake. When b is released
    // below, space is still down, so the brake can only drop if space is no longer bound to it.
    input->injectKey("space", true);
    engine().frame(0.01f);
    EXPECT_EQ(input->getAxis("Mouse ScrollWheel"), 0) << "w no longer does";
    EXPECT_TRUE(input->getButton("brake")) << "b is still held";
    input->injectKey("b", false);
    engine().frame(0.01f);
    EXPECT_FALSE(input->getButton("brake")) << "space is no brake now";
    EXPECT_TRUE(input->getButtonUp("brake"));
}
