/*
 * Advances the playing state's clock each frame, reports the clip events the step crossed, then
 * either takes one transition or writes the clip's curve values to the node and its children. The
 * state index and its name are set together in enter(), which both play() and transitions go
 * through and which also writes the new pose at once. Triggers stay set until a transition uses
 * them up or resetTrigger() removes them.
 */
#include "engine/fx/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

DR_COMPONENT(Animator);

// The state_ < 0 test keeps a state that play() chose earlier. update() repeats this start, so a
// controller assigned after creation still gets going.
void Animator::onCreate() {
    if (controller && state_ < 0) enter(controller->stateIndex(controller->defaultState), 0);
}

// nullptr covers no controller, no state yet, and an index past the end, which can happen when the
// public controller is swapped for one with fewer states.
const AnimatorState* Animator::playing() const {
    if (!controller || state_ < 0 || static_cast<size_t>(state_) >= controller->states.size()) return nullptr;
    return &controller->states[static_cast<size_t>(state_)];
}

float Animator::normalizedTime() const {
    const AnimatorState* s = playing();
    if (!s || !s->clip || s->clip->length <= 0) return 0;
    return time_ / s->clip->length;
}

// An unknown name leaves the current state running. Otherwise the fraction becomes seconds: 0.5 on
// a 2 s clip enters at 1 s; a state without a clip enters at 0.
void Animator::play(std::string_view state, float normalizedTime) {
    int i = controller ? controller->stateIndex(state) : -1;
    if (i < 0) {
        log::error("Animator on \"" + node().path() + "\": no state \"" + std::string(state) + "\"");
        return;
    }
    const AnimatorState& s = controller->states[static_cast<size_t>(i)];
    enter(i, s.clip ? normalizedTime * s.clip->length : 0);
}

void Animator::setTrigger(std::string_view name) {
    triggers_.insert(std::string(name));
}

void Animator::resetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

// Leaves triggers_ and applied_ alone. Keeping applied_ lets the next clip's first relative step
// take back the offset the previous clip left on the same path and property.
void Animator::enter(int state, float time) {
    if (!controller || state < 0) return;
    state_ = state;
    current_ = controller->states[static_cast<size_t>(state)].name;
    time_ = time;
    apply();
}

// List order is priority: the first transition that matches wins, and at most one is taken per
// call.
bool Animator::takeTransition() {
    // Stays 0 for a state without a clip or with a zero-length one, so there only an exitTime of 0
    // or less can be met.
    float nt = normalizedTime();
    for (const AnimatorTransition& t : controller->transitions) {
        if (t.from != "any" && t.from != current_) continue;
        if (!t.trigger.empty()) {
            auto it = triggers_.find(t.trigger);
            if (it == triggers_.end()) continue;
            // With both conditions given, an early trigger waits: at time 0.3 and exitTime 0.5 it
            // stays set and is used up once 0.5 is reached.
            if (t.exitTime >= 0 && nt < t.exitTime) continue;
            triggers_.erase(it);
        } else if (nt < t.exitTime) {
            continue;
        }
        enter(controller->stateIndex(t.to), 0);
        return true;
    }
    return false;
}

void Animator::update() {
    if (!controller) return;
    if (state_ < 0) enter(controller->stateIndex(controller->defaultState), 0);
    const AnimatorState* s = playing();
    if (!s) return;
    float before = time_;
    time_ += engine().time().deltaTime() * speed * s->speed;
    // Holding the clock at the end makes normalizedTime() exactly 1, so an exitTime of 1 is met,
    // and later frames have an empty step that fires no events again.
    if (s->clip && !s->clip->loop && time_ > s->clip->length) time_ = s->clip->length;
    // Must come before takeTransition(), or events near the end of a clip would be lost when the
    // state is left in the same frame.
    if (s->clip) fireEvents(before, time_);
    if (!takeTransition()) apply();
}

// Counts events in the half-open span (from, to], so one lying on a frame boundary fires once, not
// in both frames. A step that stands still or runs backwards fires none.
void Animator::fireEvents(float from, float to) {
    const AnimationClip& clip = *playing()->clip;
    if (clip.events.empty() || to <= from) return;
    float len = clip.length;
    if (!clip.loop || len <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (e.time > from && e.time <= to) callEvent(e.function);
        return;
    }
    // A looping clip: walk the laps the step crossed.
    float lap = std::floor(from / len) * len;
    // Example: length 2, step 1.5 to 4.2, event at 0.5. Laps start at 0, 2 and 4, giving times
    // 0.5, 2.5 and 4.5; only 2.5 lies in the step, so it fires once.
    while (lap <= to) {
        for (const AnimationEvent& e : clip.events) {
            float t = lap + e.time;
            if (t > from && t <= to) callEvent(e.function);
        }
        lap += len;
    }
}

void Animator::callEvent(const std::string& function) {
    bool received = false;
    if (onEvent) {
        onEvent(function);
        received = true;
    }
    for (Component* c : node().getComponents<Component>()) {
        const TypeInfo* info = ComponentRegistry::instance().of(*c);
        if (!info) continue;
        if (const MethodInfo* m = info->method(function)) {
            m->call(info->self(c));
            received = true;
        }
    }
    // insert().second is true only the first time, so a looping clip warns once per function name
    // rather than on every lap.
    if (!received && missingEvents_.insert(function).second)
        log::warning("Animation event \"" + function + "\" on \"" + node().path() + "\" has no receiver");
}

void Animator::apply() {
    const AnimatorState* s = playing();
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    float t = time_;
    // Only this local copy is wrapped; time_ keeps growing so that exit times past 1 and the lap
    // count in fireEvents() work.
    if (clip.loop && clip.length > 0) t = std::fmod(t, clip.length);
    for (const ClipCurve& c : clip.curves) {
        Node* target = c.path.empty() ? &node() : node().find(c.path);
        if (!target) continue;
        float v = c.curve.evaluate(t);
        // Relative motion: take back what the last frame added, so moves made by others stay.
        float add = v;
        if (relativeMotion && c.property != AnimatedProperty::Scale && c.property != AnimatedProperty::Tint) {
            // Four slots per property keep components 0 to 3 of different properties from sharing
            // a key. A new entry starts at 0, so the first frame adds the whole value; later, last
            // 0.2 and v 0.5 add 0.3.
            float& last = applied_[{c.path, static_cast<int>(c.property) * 4 + c.component}];
            add = v - last;
            last = v;
        }
        // Changes one axis of the vector just read from the node, so separate x, y and z curves on
        // one target don't overwrite each other.
        auto set = [&](Vec3 vec, float value, bool offset) {
            float* f[3] = {&vec.x, &vec.y, &vec.z};
            *f[c.component] = offset ? *f[c.component] + value : value;
            return vec;
        };
        switch (c.property) {
            case AnimatedProperty::Position:
                target->setLocalPosition(set(target->localPosition(), add, relativeMotion));
                break;
            case AnimatedProperty::Rotation:
                target->setLocalEulerAngles(set(target->localEulerAngles(), add, relativeMotion));
                break;
            case AnimatedProperty::Scale:
                target->setLocalScale(set(target->localScale(), v, false));
                break;
            case AnimatedProperty::Tint:
                for (Component* comp : target->getComponents<Component>()) {
                    // AnimatedColorTarget is not derived from Component, so the cast goes across
                    // to the interface; components without it are passed over.
                    if (auto* ct = dynamic_cast<AnimatedColorTarget*>(comp)) {
                        Color col = ct->animatedColor();
                        float* ch[4] = {&col.x, &col.y, &col.z, &col.w};
                        *ch[c.component] = v;
                        ct->setAnimatedColor(col);
                    }
                }
                break;
        }
    }
}

}  // namespace eng
