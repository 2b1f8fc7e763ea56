#pragma once
// A swaying tree: it feeds its sway values and its texture to its sprite renderer's parameter block. The
// sway itself is the shader's; the values are handed over whenever the renderer uses them (each draw, or a
// read of its block), so a change to them shows on the next frame and a headless run spends nothing on them.
// A tree never shows an indicator.
#include <memory>

#include "engine/render/PropertySource.h"
#include "engine/render/Texture.h"
#include "level/SceneItem.h"

namespace eng {
class Material;
class SpriteRenderer;
}  // namespace eng

class TreeSceneItem : public SceneItem, public eng::PropertySource {
public:
    std::shared_ptr<eng::Texture> texture2D;  ///< "_Texture2D"
    float speed = 1.42f;                      ///< "_speed", the motion speed
    float add = 1.57f;                        ///< "_add", the strong-wind offset
    float strength = 0.22f;                   ///< "_strength", the blend strength
    float scale = 1.63f;                      ///< "_scale", the motion density
    eng::Vec2 direction{0.5f, 0};             ///< "_direction", the offset direction
    float maskY = 5.46f;                      ///< "_maskY", the mask height

    /// texture2D = object1 when it is a texture (else none); the tree moves under father.
    void InitFunction(eng::Node* father, std::shared_ptr<eng::Asset> object1,
                      std::shared_ptr<eng::Asset> object2, std::shared_ptr<eng::Asset> object3) override;

    /// Becomes the source of its sprite renderer's parameters (the renderer on its object now).
    void onStart() override;
    void onDestroy() override;
    /// Fills block with the sway values and the texture when they differ from the ones it last wrote.
    void refreshProperties(eng::MaterialPropertyBlock& block) override;

    static void describe(eng::Fields<TreeSceneItem>& f) {
        describeBase(f);
        f("texture2D", &TreeSceneItem::texture2D);
        f("speed", &TreeSceneItem::speed);
        f("add", &TreeSceneItem::add);
        f("strength", &TreeSceneItem::strength);
        f("scale", &TreeSceneItem::scale);
        f("direction", &TreeSceneItem::direction);
        f("maskY", &TreeSceneItem::maskY);
    }

private:
    /// The values a parameter block was last filled with.
    struct Written {
        eng::Texture* texture2D = nullptr;
        float speed = 0, add = 0, strength = 0, scale = 0, maskY = 0;
        eng::Vec2 direction;
        bool operator==(const Written&) const = default;
    };
    Written now() const;

    std::shared_ptr<eng::Material> material;  // the renderer's shared material, never modified
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    Written written_;
};
