#pragma once
// A scene: the objects of one level or menu, the flat walk list of their components, deferred and delayed
// destruction, coroutines, and per-scene engine services (extensions such as the physics world).
//
// Call-time limits: while the engine walks the components (physicsStep, update, onGui, event delivery)
// components added act from the next walk on, and destruction is always deferred to the end of the frame.
//
// Each per-frame walk runs over a list of its own: the components that take part in it (Component::walks),
// in creation order, as the flat list of all of them would visit them. The start pass (onStart where due)
// looks at the components only when one may be due: after a component went live and had no start yet.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Node.h"
#include "engine/core/TypeSlot.h"

namespace eng {

class Component;
class Engine;
class Scene;

/// A per-scene service created on first use (scene.extension<PhysicsWorld>()).
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
    /// Before anything else of one fixed step (the onStart of new components, every physicsStep): what is
    /// made or changed here acts in this step, as if it had been done between frames. dt in s.
    virtual void beforeFixedStep(Scene&, float /*dt*/) {}
    /// After every component's physicsStep in one fixed step; dt in s.
    virtual void fixedStep(Scene&, float /*dt*/) {}
    /// After every component's update in a frame.
    virtual void afterUpdate(Scene&) {}
    /// A component was destroyed (its hooks already ran); drop anything that points at it.
    virtual void componentRemoved(Component&) {}
};

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();  ///< destroys every object; their onDisable / onDestroy run
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    // --- objects -------------------------------------------------------------------------------
    /// A new object under parent (nullptr: a root object), active, at the parent's origin.
    Node* createNode(std::string name, Node* parent = nullptr);
    std::vector<Node*> roots() const { return root_->children(); }
    /// An object by its path from the scene's roots ("Game/Canvas/HUD"); the first match.
    Node* find(std::string_view path) const;
    /// The first active object with the tag, depth first.
    Node* findWithTag(std::string_view tag) const;
    Node* hiddenRoot() const { return root_.get(); }

    /// Destroys at the end of this frame (delay 0) or after delay s of game time.
    void destroy(Node* node, float delay = 0);
    void destroy(Component* c, float delay = 0);
    /// Destroys now, unless a walk is running (then at the end of the frame).
    void destroyImmediate(Node* node);
    /// Removes an object none of whose components had a hook yet (a template build that failed) now, also
    /// during a walk, and runs no hook. Anything else is destroyed as destroyImmediate does.
    void discardUnbuilt(Node* node);
    /// Destroys every object now (scene change). Must not be called during a walk.
    void clear();

    /// Holds object creation calls back while a template builds its hierarchy; release() activates.
    class CreationBatch {
    public:
        explicit CreationBatch(Scene& s) : scene_(s) { ++scene_.batchDepth_; }
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        Scene& scene_;
    };

    // --- the engine's walks --------------------------------------------------------------------
    /// Extensions' beforeFixedStep, onStart where due, every physicsStep, then extensions' fixedStep.
    void physicsStep(float dt);
    void update();                      ///< onStart where due, every update, then extensions' afterUpdate
    void gui();                         ///< every onGui
    void beforeDraw();                  ///< every beforeDraw (frames that are drawn)
    void resumeCoroutines(double now);  ///< now: game time in s
    void endOfFrame(double now);        ///< deferred and due delayed destruction
    bool walking() const { return walkDepth_ > 0; }
    /// While paused the scene takes no fixed steps: the physics world, every physicsStep and the extensions'
    /// step hooks stand still, and the physics clock with them; frames go on (update, GUI, drawing). The
    /// frame time that passes meanwhile is dropped, not made up for when the steps resume.
    void setStepsPaused(bool paused) { stepsPaused_ = paused; }
    bool stepsPaused() const { return stepsPaused_; }
    size_t componentCount() const;
    /// True when a was added to the scene before b (the order of every walk); both belong to this scene.
    bool addedBefore(const Component& a, const Component& b) const;

    /// Calls fn for every live, active and enabled component, in creation order (a guarded walk).
    template <class Fn>
    void forEachActive(Fn&& fn) {
        WalkGuard g(*this);
        size_t n = walk_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = walk_[i]; c && isLive(*c)) fn(*c);
    }

    /// Runs task to its first wait, then resumes it after each frame's updates while owner is active. A task
    /// that throws ends, with one error line naming its owner's class and object.
    void startCoroutine(Component& owner, Task task);
    void stopCoroutines(const Component& owner);

    template <class T>
    T& extension() {
        if (SceneExtension* e = slotEntry<T>(extensionSlots_)) return static_cast<T&>(*e);
        auto& slot = extensions_[typeid(T)];
        slot = std::make_unique<T>(*this);
        extensionOrder_.push_back(slot.get());
        setSlotEntry<T>(extensionSlots_, slot.get());
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* findExtension() const {
        return static_cast<T*>(slotEntry<T>(extensionSlots_));
    }

private:
    friend class Node;
    friend class Component;
    struct WalkGuard {
        explicit WalkGuard(Scene& s) : s_(s) { ++s_.walkDepth_; }
        ~WalkGuard() { --s_.walkDepth_; }
        Scene& s_;
    };
    struct Delayed {
        Ref<Node> node;
        Ref<Component> component;
        double at;
    };
    struct Coroutine {
        Ref<Component> owner;
        Task task;
    };

    bool isLive(const Component& c) const;
    void reportFailure(const Component& owner, const Task& task);
    /// A list of the components of one per-frame walk, in creation order; removed ones leave holes.
    struct WalkList {
        std::vector<Component*> items;
        size_t holes = 0;
    };

    void componentAdded(Component& c);
    void activationChanged(Node& n);
    void activate(Component& c);
    void deactivate(Component& c);
    void runStarts();
    void destroyNow(Node* node);
    void destroyNow(const std::vector<Ref<Node>>& nodes);
    void destroyNow(Component* c);
    void callDestroyHooks(Node& n);
    void forget(Component& c);
    void compact();

    Engine& engine_;
    std::string name_;
    std::unique_ptr<Node> root_;
    std::vector<Component*> walk_;  // creation order; nullptr for removed slots
    size_t holes_ = 0;
    WalkList hookLists_[4];   // physicsStep, update, onGui, beforeDraw
    bool startsDue_ = false;  // a component went live without a start since the start pass last looked
    std::vector<Ref<Node>> pendingNodes_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Delayed> delayed_;
    std::vector<Coroutine> coroutines_;
    std::vector<Ref<Component>> batched_;
    int batchDepth_ = 0;
    int walkDepth_ = 0;
    bool stepsPaused_ = false;  // no fixed steps while set (setStepsPaused)
    double lastNow_ = 0;
    uint64_t resumePass_ = 0;
    bool resuming_ = false;
    std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
    std::vector<SceneExtension*> extensionOrder_;
    std::vector<SceneExtension*> extensionSlots_;  // by typeSlot of the extension's type
};

}  // namespace eng
