/*
 * Keeps the scene tree together with its transforms and activation. Ownership sits in children_,
 * while childView_ lists the same nodes as raw pointers for the walks. A change to a local
 * transform marks the whole subtree dirty, and world matrices are rebuilt from the parent down
 * when next read. Root objects hang under the scene's hidden root: parent() conceals it, so
 * transforms stop there, while activation and ancestry checks follow parent_ up to it.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace eng {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() {
    // The tokens of this node and its components end before anything is freed, so a Ref to them
    // already reads as none while the children's destructors run.
    endLife();
    for (auto& c : components_) c->endLife();
    // Children go first, then our components, so nothing outlives what it points up to.
    children_.clear();
    childView_.clear();
    components_.clear();
}

Node* Node::parent() const {
    return parent_ && parent_ != scene_->hiddenRoot() ? parent_ : nullptr;
}

void Node::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it != siblings.end()) {
        // release() gives up ownership without deleting; erasing a filled unique_ptr would destroy
        // this node in the middle of its own move.
        it->release();
        siblings.erase(it);
    }
    auto& view = parent_->childView_;
    view.erase(std::remove(view.begin(), view.end(), this), view.end());
    parent_ = nullptr;
}

void Node::attachTo(Node* p, int index) {
    parent_ = p;
    if (index < 0 || index > static_cast<int>(p->children_.size()))
        index = static_cast<int>(p->children_.size());
    // The new unique_ptr takes ownership, so the node must be detached first or two parents would
    // delete it. Both lists get the same index, which keeps their order in step.
    p->children_.insert(p->children_.begin() + index, std::unique_ptr<Node>(this));
    p->childView_.insert(p->childView_.begin() + index, this);
}

void Node::setParent(Node* newParent, bool worldStays) {
    Node* target = newParent ? newParent : scene_->hiddenRoot();
    // A target inside this node's own subtree is refused, as it would close a loop that the walks
    // up the parents never leave.
    if (target == parent_ || target == this || (target && target->isChildOf(this))) return;
    // World values are read before the move because they are computed through the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detachFromParent();
    attachTo(target);
    if (worldStays) {
        Node* p = parent();
        if (p) {
            Vec3 ps = p->lossyScale();
            // Divides per axis: a world scale of 6 under a parent scale of 2 gives a local 3.
            // Where the parent's axis is 0, the local scale becomes 0.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
            localRotation_ = p->rotation().inverse() * wr;
            localPosition_ = p->inverseTransformPoint(wp);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
    }
    markTransformDirty();
    refreshActive(parent_->activeInHierarchy_);
}

Node* Node::find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (head.empty() || head == ".") continue;
        if (head == "..") {
            n = n->parent();
            if (!n) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        for (Node* c : n->childView_)
            if (c->name_ == head && c->alive()) {
                // The first live child with the name is final: if the rest of the path fails below
                // it, a later sibling of the same name is not tried.
                next = c;
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return const_cast<Node*>(n);
}

Node* Node::findDescendant(std::string_view name) const {
    for (Node* c : childView_) {
        if (!c->alive()) continue;
        if (c->name_ == name) return c;
        if (Node* below = c->findDescendant(name)) return below;
    }
    return nullptr;
}

bool Node::isChildOf(const Node* other) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == other) return true;
    return false;
}

std::string Node::path() const {
    std::string p = name_;
    for (const Node* n = parent(); n; n = n->parent()) p = n->name_ + "/" + p;
    return p;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : false);
}

void Node::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_;
    // Children take only this flag from above, so when it is unchanged nothing below needs a
    // visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Deactivation runs bottom-up (children first); activation top-down.
    if (!now)
        for (Node* c : std::vector<Node*>(childView_)) c->refreshActive(false);
    scene_->activationChanged(*this);
    if (now)
        for (Node* c : std::vector<Node*>(childView_)) c->refreshActive(true);
}

// --- transform -----------------------------------------------------------------------------------

void Node::markTransformDirty() {
    // Goes through the subtree even where it is dirty already, because version_ must still rise
    // with each change.
    worldDirty_ = true;
    ++version_;
    for (Node* c : childView_) c->markTransformDirty();
}

void Node::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markTransformDirty();
}
void Node::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markTransformDirty();
}
void Node::setLocalScale(Vec3 s) {
    localScale_ = s;
    markTransformDirty();
}

const Mat4& Node::localToWorld() const {
    if (worldDirty_) {
        Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
        const Node* p = parent();
        // The same call brings the parent's matrix up to date first, so a read deep in the tree
        // rebuilds just the dirty part of the chain above it.
        world_ = p ? p->localToWorld() * local : local;
        worldDirty_ = false;
        inverseStale_ = true;
    }
    return world_;
}

const Mat4& Node::worldToLocal() const {
    // Must run before the test below, as rebuilding world_ is what sets inverseStale_.
    const Mat4& w = localToWorld();
    if (inverseStale_) {
        worldInverse_ = w.inverse();
        inverseStale_ = false;
    }
    return worldInverse_;
}

uint64_t Node::transformVersion() const {
    uint64_t v = version_;
    for (const Node* p = parent(); p; p = p->parent()) v += p->version_;
    return v;
}

Vec3 Node::position() const {
    const Node* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}
void Node::setPosition(Vec3 p) {
    const Node* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}
Quat Node::rotation() const {
    const Node* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}
void Node::setRotation(Quat q) {
    const Node* p = parent();
    // With the parent turned 30 degrees about Z and 90 wanted in the world, the local rotation
    // becomes 60.
    setLocalRotation(p ? p->rotation().inverse() * q : q);
}
Vec3 Node::lossyScale() const {
    const Node* p = parent();
    if (!p) return localScale_;
    Vec3 ps = p->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

// --- components ------------------------------------------------------------------------------------

bool Node::isLive(const Component* c) {
    return c->alive();
}

Component* Node::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before componentAdded, so the scene receives a component that knows its node. c must not
    // be null. raw stays valid when components_ grows, because only the owning pointers move.
    raw->node_ = this;
    components_.push_back(std::move(c));
    scene_->componentAdded(*raw);
    return raw;
}

}  // namespace eng
