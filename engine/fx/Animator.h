#pragma once
// The animation player of a scene object: plays the states of its controller, moves between them by
// triggers and exit times, and writes the clips' keyed values to the object and its children each frame.
//
// Animation events call, by name, a method registered with f.method(...) on the components of the animated
// object (and onEvent, when set). Colour curves go to components that implement AnimatedColorTarget.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/fx/AnimatorController.h"

namespace eng {

/// Implemented by components that show a colour an animation can drive (a sprite renderer, an image).
class AnimatedColorTarget {
public:
    virtual ~AnimatedColorTarget() = default;
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(Color c) = 0;
};

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;  ///< states and transitions; none: the animator idles
    float speed = 1;                                 ///< factor on every state's time
    /// Position / rotation keys are offsets added to wherever the object is put (by its template, by code)
    /// instead of local values.
    bool relativeMotion = false;

    /// Plays a state from normalizedTime (0 start, 1 end); one error line for an unknown state.
    void play(std::string_view state, float normalizedTime = 0);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const { return triggers_.count(name) > 0; }

    /// The playing state's name ("" before the first state).
    const std::string& currentState() const { return current_; }
    bool isInState(std::string_view name) const { return current_ == name; }
    /// s into the playing state's clip (scaled by the speeds).
    float stateTime() const { return time_; }
    /// stateTime / clip length; grows past 1 on a looping clip.
    float normalizedTime() const;

    /// Called with the function name of each animation event reached.
    std::function<void(const std::string&)> onEvent;

    void onCreate() override;
    void update() override;

    static void describe(Fields<Animator>& f) {
        f("controller", &Animator::controller);
        f("speed", &Animator::speed);
        f("relativeMotion", &Animator::relativeMotion);
    }

private:
    void enter(int state, float time);
    void apply();
    void fireEvents(float from, float to);
    void callEvent(const std::string& function);
    bool takeTransition();
    const AnimatorState* playing() const;

    int state_ = -1;
    std::string current_;
    float time_ = 0;
    std::set<std::string, std::less<>> triggers_;
    std::map<std::pair<std::string, int>, float> applied_;  // relative motion: offset added last, per curve
    std::set<std::string> missingEvents_;
};

}  // namespace eng
