/*
 * Creates the item's indicator from its template at start, attaches it to the item and starts its
 * animation.
 */
#include "level/SceneItem.h"

#include "engine/core/Registry.h"
#include "engine/fx/Animator.h"

DR_COMPONENT(SceneItem);

void SceneItem::InitFunction(eng::Node*, std::shared_ptr<eng::Asset>, std::shared_ptr<eng::Asset>,
                             std::shared_ptr<eng::Asset>) {}

void SceneItem::onStart() {
    // Without a template, or when it yields no node, the item goes without an indicator.
    if (!indicate) return;
    eng::Node* made = indicate->instantiate(node().scene());
    if (!made) return;
    made->setPosition(node().position() + eng::Vec3{0, 1.5f, 0});
    made->setRotation(eng::Quat{});
    made->setParent(&node(), true);
    indicatorInstance.reset(made);
    if (auto* anim = made->getComponent<eng::Animator>()) anim->play("upDownAnim");
}
