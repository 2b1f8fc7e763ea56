// The animation player: default state, keyed motion, triggers, exit times, events.
#include <gtest/gtest.h>

#include "FxFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/fx/Animator.h"

namespace {

using eng::Animator;
using eng::AnimatorController;

// Counts how often the clip's event fires. The event names its function as text, so describe has
// to list OnHalf under that same name.
struct EventProbe : eng::Component {
    int halfway = 0;
    void OnHalf() { ++halfway; }
    static void describe(eng::Fields<EventProbe>& f) { f.method("OnHalf", &EventProbe::OnHalf); }
};
DR_COMPONENT(EventProbe);

// upDownAnim raises y from 0 to 1 and back within a second. pickUp shrinks the child "icon" in a
// straight line, as its tangents of -2 equal the slope from 1 to 0 over 0.5 s. gone has no clip
// and no transition out of it, so it is left through play alone.
const char* kController = R"({
  "defaultState": "upDownAnim",
  "states": [
    {"name": "upDownAnim", "clip": {"length": 1, "loop": true,
       "curves": [{"property": "position.y", "keys": [[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]]}]}},
    {"name": "pickUp", "clip": {"length": 0.5,
       "curves": [{"path": "icon", "property": "scale.x", "keys": [[0, 1, -2, -2], [0.5, 0, -2, -2]]}],
       "events": [{"time": 0.25, "function": "OnHalf"}]}},
    {"name": "gone"}],
  "transitions": [
    {"from": "upDownAnim", "to": "pickUp", "trigger": "pickUpTrigger"},
    {"from": "pickUp", "to": "gone", "exitTime": 1}]
})";

// Builds a prop with the animator and the event probe on one node, and the child whose name the
// pickUp curve uses as its path.
struct AnimatorFixture : FxFixture {
    AnimatorFixture() {
        std::string why;
        controller = AnimatorController::fromJson(*eng::Json::parse(kController), nullptr, &why);
        EXPECT_TRUE(controller) << why;
        eng::Node* prop = scene().createNode("prop");
        icon = scene().createNode("icon", prop);
        probe = prop->addComponent<EventProbe>();
        anim = prop->addComponent<Animator>();
        anim->controller = controller;
        anim->onCreate();  // the controller was set after the component was made
    }
    std::shared_ptr<AnimatorController> controller;
    eng::Node* icon = nullptr;
    EventProbe* probe = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorFixture, DefaultStateLoopsItsKeyedMotion) {
    EXPECT_EQ(anim->currentState(), "upDownAnim");
    frames(25);  // 0.5 s: the top key
    EXPECT_NEAR(anim->node().localPosition().y, 1, 1e-4);
    frames(25);
    EXPECT_NEAR(anim->node().localPosition().y, 0, 1e-4);
    frames(12);  // loops: 0.24 s into the second lap, rising
    // 0.24 s is 0.48 of the way to the top key; with flat tangents that gives 3 x 0.48² - 2 x
    // 0.48³, about 0.47.
    EXPECT_GT(anim->node().localPosition().y, 0.3f);
    EXPECT_EQ(anim->currentState(), "upDownAnim");
}

TEST_F(AnimatorFixture, TriggerMovesToItsStateAndExitTimeMovesOn) {
    frames(5);
    anim->setTrigger("pickUpTrigger");
    frames(1);
    EXPECT_EQ(anim->currentState(), "pickUp");
    EXPECT_FALSE(anim->isTriggerSet("pickUpTrigger"));  // used up
    // The frame that takes the transition shows the new clip at its start; time in it counts from
    // the next frame.
    EXPECT_NEAR(icon->localScale().x, 1, 1e-5);
    frames(12);  // 0.24 s
    EXPECT_EQ(probe->halfway, 0);
    frames(1);  // 0.26 s: the event passed
    EXPECT_EQ(probe->halfway, 1);
    // 13 frames are 0.26 s, so the scale is 1 - 2 x 0.26 = 0.48.
    EXPECT_LT(icon->localScale().x, 0.5f);
    // This makes 25 frames, or 0.5 s. exitTime is a fraction of the clip's length, so 1 means its
    // end.
    frames(12);
    EXPECT_EQ(anim->currentState(), "gone");
    EXPECT_EQ(probe->halfway, 1);

    // A trigger that no transition of this state takes stays set.
    anim->setTrigger("pickUpTrigger");
    frames(3);
    EXPECT_EQ(anim->currentState(), "gone");
    EXPECT_TRUE(anim->isTriggerSet("pickUpTrigger"));
    // play changes the state without using up the trigger, so the next frame takes the transition
    // that was waiting for it.
    anim->play("upDownAnim");
    EXPECT_EQ(anim->currentState(), "upDownAnim");
    frames(1);
    EXPECT_EQ(anim->currentState(), "pickUp");
}

TEST_F(AnimatorFixture, PlayJumpsToAStateAtANormalisedTime) {
    anim->play("upDownAnim", 0.5f);
    // play poses the node at once: no frame has run since the jump to the key at 0.5 s.
    EXPECT_NEAR(anim->node().localPosition().y, 1, 1e-4);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-6);
    eng::log::Capture cap;
    // An unknown state name logs one error and leaves the current state running.
    anim->play("flyAway");
    EXPECT_EQ(anim->currentState(), "upDownAnim");
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
}

TEST(AnimatorControllerFile, RejectsBrokenControllers) {
    // In order: no states, a transition to an unknown state, a transition with neither trigger nor
    // exit time, a colour.r curve without keys, and a default state that is not listed.
    const char* bad[] = {
        R"({"states": []})",
        R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "trigger": "t"}]})",
        R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})",
        R"({"states": [{"name": "a", "clip": {"curves": [{"property": "colour.r", "keys": []}]}}]})",
        R"({"states": [{"name": "a"}], "defaultState": "b"})",
    };
    for (const char* text : bad) {
        // Declared afresh for each text, so a reason left by an earlier case cannot satisfy the
        // check below.
        std::string why;
        EXPECT_FALSE(AnimatorController::fromJson(*eng::Json::parse(text), nullptr, &why)) << text;
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
