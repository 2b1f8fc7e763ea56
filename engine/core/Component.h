#pragma once
// The base of every behaviour attached to a scene object, with its lifecycle hooks.
//
// Lifecycle, in the order the engine calls the hooks:
//   onCreate   once, when the component first finds its object active (for a template: after every field
//              of the whole hierarchy is loaded and its references resolved)
//   onEnable   right after onCreate, and each time the component or its object becomes active again
//   onStart    once, before the component's first physicsStep or update
//   physicsStep  each fixed physics step (0.02 s by default), before the physics world steps
//   update       each frame
//   onGui        each frame, in the GUI pass (immediate-mode drawing only)
//   beforeDraw   each frame that is drawn, after the GUI pass and just before the scene is drawn: work
//                that only the picture needs (a rig posing its limb pictures). A frame that nothing draws
//                (headless) skips it, so nothing else may depend on what it does.
//   onCollisionEnter / onTriggerEnter  after the physics step in which a contact began
//   onDisable  when the component or its object becomes inactive, and before onDestroy
//   onDestroy  once, when the component or its object is destroyed (only after onCreate ran). A destroyed
//              object's hierarchy goes bottom-up, as deactivation does: each child (its own children first)
//              before its parent, and on one object the components in the order they were added, each
//              onDisable then onDestroy. An object that onDestroy destroys goes at the end of the same frame.
// Components created while the engine walks the components act from the next walk on.
// A component must not delete itself or its object directly: use Scene::destroy.
//
// The per-frame walks (physicsStep, update, onGui, beforeDraw) visit only the components whose class
// overrides the hook (anywhere below Component): a class's walks are read off its type when the component is
// made with it (Node::addComponent<T>, templates and scenes through the registry), so a scene of many quiet
// components (trees, UI elements, colliders) costs nothing per frame for them. A component handed over
// ready-made (Node::addComponent(std::unique_ptr)) takes part in every walk.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {

class Engine;
struct Collision2D;
struct Trigger2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node& node() const { return *node_; }
    Scene& scene() const { return node_->scene(); }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    /// The registered type name ("RigidBody2D"), or "" for an unregistered class.
    const std::string& typeName() const;

    // --- hooks (no-ops by default) -------------------------------------------------------------
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void physicsStep() {}
    virtual void update() {}
    virtual void onGui() {}
    virtual void beforeDraw() {}
    virtual void onCollisionEnter(const Collision2D&) {}
    virtual void onTriggerEnter(const Trigger2D&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// The per-frame walks a component can take part in (bits of walks()).
    enum Walk : uint8_t {
        kPhysicsStepWalk = 1,
        kUpdateWalk = 2,
        kGuiWalk = 4,
        kDrawWalk = 8,
        kEveryWalk = 15
    };
    /// The walks this component takes part in.
    uint8_t walks() const { return walks_; }
    /// A new T that takes part only in the walks whose hook T overrides.
    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args);

    // --- coroutines -----------------------------------------------------------------------------
    /// Runs a coroutine owned by this component: it resumes after the frame's updates and ends with it.
    void startCoroutine(Task task);
    void stopAllCoroutines();

    // --- shortcuts to the object ----------------------------------------------------------------
    template <class T>
    T* getComponent() const {
        return node_->getComponent<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return node_->getComponentInChildren<T>(includeInactive);
    }

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // onCreate ran
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;        // onStart ran
    bool destroying_ = false;
    uint8_t walks_ = kEveryWalk;
    size_t walkIndex_ = 0;                // slot in the scene's walk list
    size_t hookIndex_[4] = {0, 0, 0, 0};  // slots in the scene's lists of the four walks
};

namespace component_detail {
/// T's hook is Component's own (T and its bases below Component do not override it). A hook that cannot be
/// named from here (declared private, overloaded) counts as overridden.
template <class T>
concept InheritsPhysicsStep = requires {
    requires std::is_same_v<decltype(&T::physicsStep), void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
    requires std::is_same_v<decltype(&T::update), void (Component::*)()>;
};
template <class T>
concept InheritsGui = requires {
    requires std::is_same_v<decltype(&T::onGui), void (Component::*)()>;
};
template <class T>
concept InheritsBeforeDraw = requires {
    requires std::is_same_v<decltype(&T::beforeDraw), void (Component::*)()>;
};
}  // namespace component_detail

/// The walks a component class takes part in: those whose hook it overrides.
template <class T>
constexpr uint8_t walksOf() {
    uint8_t w = 0;
    if constexpr (!component_detail::InheritsPhysicsStep<T>) w |= Component::kPhysicsStepWalk;
    if constexpr (!component_detail::InheritsUpdate<T>) w |= Component::kUpdateWalk;
    if constexpr (!component_detail::InheritsGui<T>) w |= Component::kGuiWalk;
    if constexpr (!component_detail::InheritsBeforeDraw<T>) w |= Component::kDrawWalk;
    return w;
}

template <class T, class... Args>
std::unique_ptr<T> Component::make(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component*>(c.get())->walks_ = walksOf<T>();
    return c;
}

}  // namespace eng
