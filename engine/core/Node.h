#pragma once
// A named scene object: transform, hierarchy, activation, tag, layer and the components attached to it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Component;
class Scene;

class Node final : public Object {
public:
    ~Node() override;

    // --- identity -------------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }  ///< 0..31, named in the physics layer config
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        layerChanges_.fetch_add(1, std::memory_order_relaxed);
    }
    /// Changes of any object's layer so far, in every scene: what a query that filters by layer keeps an
    /// answer against.
    static uint64_t layerChanges() { return layerChanges_.load(std::memory_order_relaxed); }
    Scene& scene() const { return *scene_; }

    // --- hierarchy ------------------------------------------------------------------------------
    /// The parent, or nullptr for a root object of the scene.
    Node* parent() const;
    /// Moves this object under newParent (nullptr: a root object). worldStays keeps the world pose.
    void setParent(Node* newParent, bool worldStays = true);
    const std::vector<Node*>& children() const { return childView_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int i) const { return childView_.at(static_cast<size_t>(i)); }
    /// A descendant by a path of names separated by '/', e.g. "rider/waist"; "." is this object.
    Node* find(std::string_view path) const;
    /// The first descendant named exactly name, depth first in child order (a child is compared before its
    /// own children are searched; this object's own name is not compared), or nullptr.
    Node* findDescendant(std::string_view name) const;
    /// True when other is this object or one of its ancestors.
    bool isChildOf(const Node* other) const;
    /// The path of names from the scene root, for log lines ("Game/Canvas/HUD").
    std::string path() const;

    // --- activation -----------------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    /// Marked for destruction (still alive until the engine removes it).
    bool destroying() const { return destroying_; }

    // --- transform: local ----------------------------------------------------------------------
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return localRotation_.euler(); }  ///< deg
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::fromEuler(deg)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // --- transform: world ----------------------------------------------------------------------
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().euler(); }  ///< deg, each 0..360
    float eulerZ() const { return rotation().eulerZ(); }     ///< deg, eulerAngles().z alone
    void setEulerAngles(Vec3 deg) { setRotation(Quat::fromEuler(deg)); }
    /// World scale, ignoring any shear from rotated parents.
    Vec3 lossyScale() const;
    const Mat4& localToWorld() const;
    /// The inverse of localToWorld, kept until the transform changes (moving objects under a parent that
    /// stays put inverts the parent once).
    const Mat4& worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }
    Vec3 transformDirection(Vec3 local) const { return rotation().rotate(local); }
    /// Grows whenever this object's world transform may have changed (its own or a parent's).
    uint64_t transformVersion() const;

    // --- components -----------------------------------------------------------------------------
    /// A new T on this object (Component::make: it joins only the walks whose hook T overrides).
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponent(T::template make<T>(std::forward<Args>(args)...)));
    }
    /// Takes ownership; its creation calls run now when this object is active (deferred otherwise).
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) out.push_back(t);
        return out;
    }
    /// This object and its descendants, depth first; only active ones unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Node* c : childView_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object and its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent())
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Scene;
    explicit Node(Scene& scene, std::string name);

    static bool isLive(const Component* c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Node* c : childView_) c->collectInChildren<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);
    void markTransformDirty();
    void detachFromParent();
    void attachTo(Node* p, int index = -1);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline std::atomic<uint64_t> layerChanges_{0};
    Node* parent_ = nullptr;  // the scene's hidden root for root objects
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<Node*> childView_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool detaching_ = false;  // leaving its parent in a bulk destruction
    bool pruning_ = false;    // losing children in a bulk destruction

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_;
    mutable Mat4 worldInverse_;
    mutable bool worldDirty_ = true;
    mutable bool inverseStale_ = true;  // worldInverse_ is not the inverse of world_
    uint64_t version_ = 1;
};

}  // namespace eng
