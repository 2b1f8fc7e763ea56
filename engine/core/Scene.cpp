/*
 * Runs the life cycle of a scene's objects and components: creation, activation, the per-frame
 * walks, coroutines and destruction. A new component enters walk_ and its hook lists at once, goes
 * live through activate(), and gets onStart in a start pass of physicsStep() or update(). The
 * walks read those lists by index under a WalkGuard, so a removal only nulls its slot, and
 * compact() closes the gaps when no walk runs. Destruction asked for meanwhile queues up for
 * endOfFrame(), which must itself run outside a walk, or its loop would keep queueing the same
 * components again.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

namespace {

/// The walk of each of the scene's hook lists: physicsStep, update, onGui, beforeDraw.
constexpr uint8_t kHookWalks[4] = {Component::kPhysicsStepWalk, Component::kUpdateWalk, Component::kGuiWalk,
                                   Component::kDrawWalk};
// Index k means the same walk in kHookWalks, Scene::hookLists_ and Component::hookIndex_, so a new
// walk needs an entry at the same position in each.
constexpr int kHookLists = 4;

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {
    root_.reset(new Node(*this, ""));
    // The hidden root counts as active from the start; createNode() copies the flag down from
    // parent to child.
    root_->activeInHierarchy_ = true;
}

Scene::~Scene() {
    // At depth zero, a destroyImmediate() made by a destroy hook acts at once instead of queueing
    // for an end of frame that will not come.
    walkDepth_ = 0;
    clear();
}

// The returned pointer does not own the node: the parent's child list does, until destroyNow() or
// discardUnbuilt() takes it out.
Node* Scene::createNode(std::string name, Node* parent) {
    Node* p = parent ? parent : root_.get();
    auto* n = new Node(*this, std::move(name));
    n->attachTo(p);
    n->activeInHierarchy_ = p->activeInHierarchy_;
    return n;
}

Node* Scene::find(std::string_view path) const {
    return root_->find(path);
}

Node* Scene::findWithTag(std::string_view tag) const {
    // Children go onto the stack in reverse, so the first child is popped first and siblings are
    // visited in order. An inactive node is dropped together with everything below it.
    std::vector<Node*> stack(root_->children().rbegin(), root_->children().rend());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        if (n->tag() == tag) return n;
        stack.insert(stack.end(), n->children().rbegin(), n->children().rend());
    }
    return nullptr;
}

// --- activation ------------------------------------------------------------------------------------

bool Scene::isLive(const Component& c) const {
    // enabledCalled_ keeps out a component that is enabled but whose onEnable has not run, such as
    // one still held back by a CreationBatch.
    return c.enabled_ && c.enabledCalled_ && !c.destroying_ && c.node_->activeInHierarchy_;
}

void Scene::componentAdded(Component& c) {
    // The stored indices let forget() clear the slots without a search. A walk already running
    // took its list size beforehand and does not reach the new entry.
    c.walkIndex_ = walk_.size();
    walk_.push_back(&c);
    for (int k = 0; k < kHookLists; ++k)
        if (c.walks_ & kHookWalks[k]) {
            c.hookIndex_[k] = hookLists_[k].items.size();
            hookLists_[k].items.push_back(&c);
        }
    // In a batch the hooks wait, so that onCreate of a template's component runs after its fields
    // were loaded.
    if (batchDepth_ > 0) {
        batched_.emplace_back(&c);
    } else if (c.node_->activeInHierarchy_) {
        activate(c);
    }
}

// May be called repeatedly: onCreate runs once, also for a disabled component, and onEnable runs
// only on the change from not live to live.
void Scene::activate(Component& c) {
    if (c.destroying_ || !c.node_->activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // Checked afresh because onCreate may have disabled or destroyed the component, or deactivated
    // its node. The flag is set before onEnable, so a nested call cannot enable it twice.
    if (c.alive() && c.enabled_ && !c.enabledCalled_ && !c.destroying_ && c.node_->activeInHierarchy_) {
        c.enabledCalled_ = true;
        if (!c.started_) startsDue_ = true;
        c.onEnable();
    }
}

void Scene::deactivate(Component& c) {
    // Pairs each onDisable with an earlier onEnable; a second call finds the flag cleared and does
    // nothing.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Scene::activationChanged(Node& n) {
    // The size is read on every turn and the component fetched by index, because a hook may add
    // components to this very node.
    for (size_t i = 0; i < n.components_.size(); ++i) {
        Component& c = *n.components_[i];
        if (n.activeInHierarchy_) {
            // During a batch, components without onCreate stay held back for the end of the batch;
            // those that had it react now.
            if (batchDepth_ == 0 || c.created_) activate(c);
        } else {
            deactivate(c);
            // Deactivation ends the coroutines for good: activating the node again does not bring
            // them back.
            stopCoroutines(c);
        }
    }
}

// Only the outermost batch activates. The list is moved out first, because a hook may open a batch
// of its own and fill batched_ again; components destroyed since then read as null and are passed
// over.
Scene::CreationBatch::~CreationBatch() {
    if (--scene_.batchDepth_ > 0) return;
    auto batch = std::move(scene_.batched_);
    scene_.batched_.clear();
    for (auto& r : batch)
        if (Component* c = r.get()) scene_.activate(*c);
}

// Only a component that went live can be due (live means onEnable ran: activate() is the only way there),
// and each such moment sets startsDue_; when it is clear, the pass would find nothing to start.
void Scene::runStarts() {
    if (!startsDue_) return;
    // Cleared before the loop, so a component brought live by an onStart sets it again and the
    // next pass looks for it.
    startsDue_ = false;
    size_t n = walk_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = walk_[i];
        if (c && !c->started_ && isLive(*c)) {
            c->started_ = true;
            c->onStart();
        }
    }
}

// --- walks -------------------------------------------------------------------------------------------

void Scene::physicsStep(float dt) {
    // Runs ahead of the guard, so what is destroyed here need not wait for the end of the frame.
    // The loop goes by index because extension<T>() may append to extensionOrder_ meanwhile.
    for (size_t i = 0; i < extensionOrder_.size(); ++i) extensionOrder_[i]->beforeFixedStep(*this, dt);
    WalkGuard g(*this);
    runStarts();
    const std::vector<Component*>& list = hookLists_[0].items;
    // Fixing the size here leaves components added by a hook to the next walk. The guard keeps
    // compact() from moving entries under the loop.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]; c && isLive(*c) && c->started_) c->physicsStep();
    for (SceneExtension* e : extensionOrder_) e->fixedStep(*this, dt);
}

void Scene::update() {
    WalkGuard g(*this);
    runStarts();
    const std::vector<Component*>& list = hookLists_[1].items;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]; c && isLive(*c) && c->started_) c->update();
    for (SceneExtension* e : extensionOrder_) e->afterUpdate(*this);
}

// Has no start pass: a component that went live since the last one gets no onGui until its onStart
// has run in physicsStep() or update().
void Scene::gui() {
    WalkGuard g(*this);
    const std::vector<Component*>& list = hookLists_[2].items;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]; c && isLive(*c) && c->started_) c->onGui();
}

void Scene::beforeDraw() {
    WalkGuard g(*this);
    const std::vector<Component*>& list = hookLists_[3].items;
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]; c && isLive(*c) && c->started_) c->beforeDraw();
}

size_t Scene::componentCount() const {
    return walk_.size() - holes_;
}

bool Scene::addedBefore(const Component& a, const Component& b) const {
    // compact() renumbers these indices but keeps their order.
    return a.walkIndex_ < b.walkIndex_;
}

// --- coroutines -------------------------------------------------------------------------------------

// A Seconds wait ends at a game time; a NextFrame wait ends with resume pass `until` (the pass of the frame
// it began in), so it resumes in the next one.
static void arm(Task& t, double now, uint64_t pass) {
    WaitState& w = t.wait();
    // A negative value marks a wait whose end is not set yet; one already set is kept.
    if (w.until >= 0) return;
    w.until = w.kind == WaitState::Kind::Seconds ? now + w.seconds : static_cast<double>(pass);
}

void Scene::startCoroutine(Component& owner, Task task) {
    if (!owner.isActiveAndEnabled()) {
        log::warning("Coroutine not started: component on \"" + owner.node().path() + "\" is inactive");
        return;
    }
    task.resume();
    if (task.failed()) reportFailure(owner, task);
    if (task.done()) return;
    // Outside a resume pass, the next pass still belongs to the current frame and must not end a
    // NextFrame wait. With resumePass_ at 7, a task started from update() gets 8: pass 8 skips it
    // and pass 9 resumes it. A task started by a coroutine within pass 8 also gets 8.
    arm(task, lastNow_, resuming_ ? resumePass_ : resumePass_ + 1);
    coroutines_.push_back({Ref<Component>(&owner), std::move(task)});
}

void Scene::reportFailure(const Component& owner, const Task& task) {
    const TypeInfo* t = ComponentRegistry::instance().of(owner);
    log::error("A coroutine of " + (t ? t->name : std::string("a component")) + " on \"" +
               owner.node().path() + "\" stopped with an exception: " + task.failure());
}

void Scene::stopCoroutines(const Component& owner) {
    // Only cuts the link to the owner; resumeCoroutines() erases the entry later. A running
    // coroutine can therefore stop its own component's tasks without moving the list.
    for (auto& co : coroutines_)
        if (co.owner.get() == &owner) co.owner.reset();
}

void Scene::resumeCoroutines(double now) {
    lastNow_ = now;
    ++resumePass_;
    // The guard defers destruction, so owner can still be named when a failure is reported after
    // the resume.
    WalkGuard g(*this);
    size_t n = coroutines_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* owner = coroutines_[i].owner.get();
        // Looks at the node's active state, not at the component's enabled flag.
        if (!owner || !owner->node_->activeInHierarchy_ || coroutines_[i].task.done()) continue;
        WaitState& w = coroutines_[i].task.wait();
        if (w.kind == WaitState::Kind::Seconds ? w.until > now : w.until >= static_cast<double>(resumePass_))
            continue;
        resuming_ = true;
        // Entries are fetched by index again after this call, since a task that starts another
        // coroutine can make the vector reallocate.
        coroutines_[i].task.resume();
        resuming_ = false;
        if (coroutines_[i].task.failed()) reportFailure(*owner, coroutines_[i].task);
        if (!coroutines_[i].task.done()) arm(coroutines_[i].task, now, resumePass_);
    }
    std::erase_if(coroutines_, [](Coroutine& co) { return !co.owner || co.task.done(); });
}

// --- destruction -------------------------------------------------------------------------------------

void Scene::destroy(Node* node, float delay) {
    if (!node || !node->alive() || node == root_.get()) return;
    if (delay > 0) {
        delayed_.push_back({Ref<Node>(node), {}, lastNow_ + delay});
        return;
    }
    // Marks the node at once, though it stays in the tree until endOfFrame(); Saver, for one,
    // leaves out children so marked.
    node->destroying_ = true;
    pendingNodes_.emplace_back(node);
}

void Scene::destroy(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (delay > 0) {
        delayed_.push_back({{}, Ref<Component>(c), lastNow_ + delay});
        return;
    }
    // destroying_ stays unset here, because destroyNow() takes a set flag to mean that the hooks
    // already ran and would skip onDisable and onDestroy.
    pendingComponents_.emplace_back(c);
}

void Scene::destroyImmediate(Node* node) {
    if (!node || !node->alive()) return;
    if (walking()) {
        destroy(node);
        return;
    }
    destroyNow(node);
}

void Scene::discardUnbuilt(Node* node) {
    if (!node || !node->alive()) return;
    // The list grows while it is read, which covers the whole subtree. A single component that had
    // onCreate sends all of it through destroyImmediate(), so that its hooks run.
    std::vector<Node*> all{node};
    for (size_t i = 0; i < all.size(); ++i) {
        for (auto& c : all[i]->components_)
            if (c->created_) {
                destroyImmediate(node);
                return;
            }
        all.insert(all.end(), all[i]->children().begin(), all[i]->children().end());
    }
    for (Node* n : all)
        for (auto& c : n->components_) {
            // Nulling the slots works during a walk too, as the lists keep their length.
            c->destroying_ = true;
            forget(*c);
        }
    node->detachFromParent();
    delete node;
}

void Scene::endOfFrame(double now) {
    lastNow_ = now;
    for (auto& d : delayed_) {
        if (d.at > now) continue;
        if (d.node) pendingNodes_.push_back(d.node);
        if (d.component) pendingComponents_.push_back(d.component);
        // Marks the entry as handed over, for the erase below, which also drops entries whose
        // target is already gone.
        d.at = -1;
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.at < 0 || (!d.node && !d.component); });
    // Destroy hooks may destroy more; keep going until nothing is pending.
    while (!pendingNodes_.empty() || !pendingComponents_.empty()) {
        // Moved out first, because a hook that destroys something appends to the member while this
        // batch is read.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyNow(c);
        auto nodes = std::move(pendingNodes_);
        pendingNodes_.clear();
        destroyNow(nodes);
    }
    compact();
}

void Scene::callDestroyHooks(Node& n) {
    n.destroying_ = true;
    // Children go before the node's own components, from a copy of the list, because hooks may add
    // or move children.
    for (Node* child : std::vector<Node*>(n.children())) callDestroyHooks(*child);
    for (size_t i = 0; i < n.components_.size(); ++i) {
        Component& c = *n.components_[i];
        if (c.destroying_) continue;
        deactivate(c);
        // Set after onDisable and before onDestroy, so activate() refuses the component while it
        // is being destroyed.
        c.destroying_ = true;
        if (c.created_) c.onDestroy();
    }
    n.activeInHierarchy_ = false;
}

void Scene::forget(Component& c) {
    // The pointer is compared as well as the index, so a second call counts no second hole.
    if (c.walkIndex_ < walk_.size() && walk_[c.walkIndex_] == &c) {
        walk_[c.walkIndex_] = nullptr;
        ++holes_;
    }
    for (int k = 0; k < kHookLists; ++k) {
        std::vector<Component*>& list = hookLists_[k].items;
        if (c.hookIndex_[k] < list.size() && list[c.hookIndex_[k]] == &c) {
            list[c.hookIndex_[k]] = nullptr;
            ++hookLists_[k].holes;
        }
    }
    for (SceneExtension* e : extensionOrder_) e->componentRemoved(c);
    stopCoroutines(c);
}

void Scene::destroyNow(Node* node) {
    if (walking()) {
        destroy(node);
        return;
    }
    destroyNow(std::vector<Ref<Node>>{Ref<Node>(node)});
}

// In bulk, so that tearing down many objects stays linear: every hook first, then each parent loses all of
// its departing children in one pass.
void Scene::destroyNow(const std::vector<Ref<Node>>& nodes) {
    for (auto& r : nodes)
        if (Node* n = r.get()) callDestroyHooks(*n);
    std::vector<Node*> doomed;
    // Nodes are fetched again because a hook may have deleted some. detaching_ takes a node listed
    // twice only once; a node and its own descendant may both be listed, as each is released from
    // its parent before its delete.
    for (auto& r : nodes)
        if (Node* n = r.get(); n && !n->detaching_) {
            n->detaching_ = true;
            doomed.push_back(n);
        }
    std::vector<Node*> stack(doomed);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_) forget(*c);
        stack.insert(stack.end(), n->children().begin(), n->children().end());
    }
    std::vector<Node*> parents;
    for (Node* n : doomed)
        if (n->parent_ && !n->parent_->pruning_) {
            n->parent_->pruning_ = true;
            parents.push_back(n->parent_);
        }
    for (Node* p : parents) {
        p->pruning_ = false;
        for (auto& c : p->children_)
            if (c->detaching_) c.release();
        std::erase(p->children_, nullptr);
        std::erase_if(p->childView_, [](Node* c) { return c->detaching_; });
    }
    for (Node* n : doomed) {
        // The parent may be doomed as well and already deleted by now, so the link is cut before
        // the delete.
        n->parent_ = nullptr;
        delete n;
    }
}

void Scene::destroyNow(Component* c) {
    if (walking()) {
        destroy(c);
        return;
    }
    if (!c->destroying_) {
        deactivate(*c);
        c->destroying_ = true;
        if (c->created_) c->onDestroy();
    }
    forget(*c);
    auto& list = c->node_->components_;
    // Erasing the owning pointer deletes c, so forget() has to come first.
    std::erase_if(list, [c](auto& p) { return p.get() == c; });
}

void Scene::clear() {
    // Destroy hooks may create objects; go on until the scene is empty, but not for ever.
    for (int round = 0; !root_->children().empty(); ++round) {
        if (round == 16) {
            log::error("Scene \"" + name_ +
                       "\": destroy hooks keep creating objects; the rest go without hooks");
            break;
        }
        std::vector<Ref<Node>> roots(root_->children().begin(), root_->children().end());
        destroyNow(roots);
    }
    pendingNodes_.clear();
    pendingComponents_.clear();
    delayed_.clear();
    coroutines_.clear();
    compact();
}

void Scene::compact() {
    if (walking()) return;
    // Waits until at least half the slots are holes, which keeps the cost per removal low: 100
    // slots with 49 holes stay as they are, while 50 holes shrink the list to 50 renumbered
    // entries.
    if (holes_ > 0 && holes_ * 2 >= walk_.size()) {
        std::erase(walk_, nullptr);
        for (size_t i = 0; i < walk_.size(); ++i) walk_[i]->walkIndex_ = i;
        holes_ = 0;
    }
    for (int k = 0; k < kHookLists; ++k) {
        WalkList& l = hookLists_[k];
        if (l.holes == 0 || l.holes * 2 < l.items.size()) continue;
        std::erase(l.items, nullptr);
        for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->hookIndex_[k] = i;
        l.holes = 0;
    }
}

}  // namespace eng
