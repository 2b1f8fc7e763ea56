/*
 * Feeds one tree's texture and sway values to the shader through its sprite renderer's property
 * block. After onStart registers the component as the property source, the renderer pulls the
 * values by calling refreshProperties.
 */
#include "level/TreeSceneItem.h"

#include "engine/core/Registry.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"

DR_COMPONENT(TreeSceneItem);

void TreeSceneItem::InitFunction(eng::Node* father, std::shared_ptr<eng::Asset> object1,
                                 std::shared_ptr<eng::Asset>, std::shared_ptr<eng::Asset>) {
    texture2D = std::dynamic_pointer_cast<eng::Texture>(object1);
    node().setParent(father, true);
}

void TreeSceneItem::onStart() {
    auto* r = getComponent<eng::SpriteRenderer>();
    spriteRenderer.reset(r);
    if (!r) return;
    material = r->sharedMaterial;
    r->setPropertySource(this, this);
}

void TreeSceneItem::onDestroy() {
    // Withdraws the raw pointers handed over in onStart, so a renderer that outlives the tree does
    // not call into a destroyed component.
    if (eng::SpriteRenderer* r = spriteRenderer.get()) r->setPropertySource(nullptr, nullptr);
}

TreeSceneItem::Written TreeSceneItem::now() const {
    return {texture2D.get(), speed, add, strength, scale, maskY, direction};
}

void TreeSceneItem::refreshProperties(eng::MaterialPropertyBlock& block) {
    Written w = now();
    // written_ remembers what was last sent, not what the block still holds, so an emptied block
    // is refilled even when no value has changed.
    if (w == written_ && !block.empty()) return;
    written_ = w;
    block.clear();
    block.setTexture("_Texture2D", texture2D);
    block.setFloat("_speed", speed);
    block.setFloat("_add", add);
    block.setFloat("_strength", strength);
    block.setFloat("_scale", scale);
    block.setFloat("_maskY", maskY);
    block.setVector("_direction", {direction.x, direction.y, 0, 0});
}
