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
//   onCollisionEnter / onTriggerEnter  after the physics step in which a contact began
//   onDisable  when the component or its object becomes inactive, and before onDestroy
//   onDestroy  once, when the component or its object is destroyed (only after onCreate ran). A destroyed
//              object's hierarchy goes bottom-up, as deactivation does: each child (its own children first)
//              before its parent, and on one object the components in the order they were added, each
//              onDisable then onDestroy. An object that onDestroy destroys goes at the end of the same frame.
// Components created while the engine walks the components act from the next walk on.
// A component must not delete itself or its object directly: use Scene::destroy.
#include <memory>
#include <string>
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
    virtual void onCollisionEnter(const Collision2D&) {}
    virtual void onTriggerEnter(const Trigger2D&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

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
    size_t walkIndex_ = 0;  // slot in the scene's walk list
};

}  // namespace eng
