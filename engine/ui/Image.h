#pragma once
// A UI picture filling its RectTransform's rect: Simple draws the whole sprite stretched over the rect,
// Filled draws the part fillAmount (0..1) of it, from the left (or bottom, for Vertical). A Simple image that
// repeats sideways keeps its sprite's aspect in a rect of another shape: a texture that wraps shows more (or
// less) of itself, about its middle, instead of being stretched (a backdrop on a screen wider than 16:9).
#include <memory>

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 1 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    std::shared_ptr<Sprite> sprite;  ///< nullptr: a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;         ///< 0..1, Filled only
    bool repeatSideways = false;  ///< Simple only: the sprite's aspect kept, its texture repeated sideways

    /// The material the image draws with: the assigned one, or (made on first call) its own copy of the
    /// default UI material, so setting parameters on it always shows.
    std::shared_ptr<Material> getMaterial();
    /// Sizes the RectTransform to the sprite's size in units (px / pixels per unit).
    void setNativeSize();

    void populate(DrawList& list, const DrawState& base, const Camera& camera) override;

    static void describe(Fields<Image>& f) {
        f("sprite", &Image::sprite);
        f("color", &Image::color);
        f("material", &Image::material);
        f("type", &Image::type);
        f("fillMethod", &Image::fillMethod);
        f("fillAmount", &Image::fillAmount);
        f("repeatSideways", &Image::repeatSideways);
    }
};

}  // namespace eng
