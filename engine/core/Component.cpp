/*
 * Passes a component's enabling, disabling and coroutines on to the scene that owns its node, and
 * looks up its type name in the registry.
 */
#include "engine/core/Component.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

Component::~Component() {
    endLife();
}

Engine& Component::engine() const {
    return node_->scene().engine();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!node_) return;
    if (e) {
        // Before onCreate has run, or under an inactive object, only the flag changes.
        if (created_ && node_->activeInHierarchy()) node_->scene().activate(*this);
    } else {
        node_->scene().deactivate(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && node_ && node_->activeInHierarchy();
}

const std::string& Component::typeName() const {
    // Static, so the reference returned for an unregistered class stays valid.
    static const std::string kNone;
    const TypeInfo* info = ComponentRegistry::instance().of(*this);
    return info ? info->name : kNone;
}

void Component::startCoroutine(Task task) {
    node_->scene().startCoroutine(*this, std::move(task));
}

void Component::stopAllCoroutines() {
    node_->scene().stopCoroutines(*this);
}

}  // namespace eng
