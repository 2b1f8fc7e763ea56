/*
 * Spawns a short-lived splash at the water's surface when a node on one of the two wheel layers
 * enters the trigger, sized by that body's speed.
 */
#include "level/Water.h"

#include <algorithm>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/fx/VisualEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/RigidBody2D.h"

DR_COMPONENT(Water);

float Water::splashSize(float speed) {
    // Linear up to the cap: speed 5 gives 0.5, while 10 and 25 both give 1.
    return std::min(speed / 10, 1.0f);
}

void Water::onTriggerEnter(const eng::Trigger2D& t) {
    if (!t.other || !effect) return;
    const eng::LayerTable& layers = engine().layers();
    uint32_t front = layers.mask({"前车轮"});
    uint32_t rear = layers.mask({"后车轮"});
    if (!MotoControl::IsInLayerMask(*t.other, front) && !MotoControl::IsInLayerMask(*t.other, rear)) return;
    // A collider without a rigid body counts as standing still, so its splash gets size 0.
    eng::RigidBody2D* body = t.otherCollider ? t.otherCollider->attachedRigidbody() : nullptr;
    eng::Vec2 v = body ? body->velocity() : eng::Vec2{};
    // The wheel enters through the surface: the splash sits on the surface line above the wheel.
    eng::Vec3 at = t.other->position();
    if (auto* box = getComponent<eng::BoxCollider2D>()) {
        // The middle of the box's top edge in local coordinates: offset.y 0.5 with size.y 3 gives
        // 2. transformPoint then applies the node's own placement. Without a box, the splash stays
        // at the wheel's height.
        eng::Vec3 top = node().transformPoint({box->offset.x, box->offset.y + box->size.y * 0.5f, 0});
        at.y = top.y;
    }
    eng::Node* splash = effect->instantiate(node().scene());
    if (!splash) return;
    splash->setPosition({at.x, at.y, 0});
    if (auto* fx = splash->getComponent<eng::VisualEffect>()) fx->setFloat("size", splashSize(v.length()));
    node().scene().destroy(splash, kSplashLife);
}
