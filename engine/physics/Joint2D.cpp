#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Joint2D::onEnable() {
    scene().extension<PhysicsWorld>().add(*this);
}

void Joint2D::onDisable() {
    if (world_) world_->remove(*this);
}

b2Joint* Joint2D::joint() const {
    if (!joint_ && world_) world_->flush();
    return joint_;
}

bool Joint2D::connected() const {
    return joint() != nullptr;
}

}  // namespace eng
