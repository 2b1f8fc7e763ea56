#pragma once
// The base of UI elements that draw (images, text): a colour and an optional material. The canvas above
// them asks each for its quads, in hierarchy order.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace eng {

class Camera;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};             ///< multiplies the element's colours
    std::shared_ptr<Material> material;  ///< nullptr: the element's default shader

    /// Adds this element's quads; base carries the canvas's pass, layer and this element's order.
    virtual void populate(DrawList& list, const DrawState& base, const Camera& camera) = 0;

protected:
    /// Screen px per local unit of this element's object, seen through camera.
    float pixelsPerUnit(const Camera& camera) const;
    /// The shader of `material`, or the one at defaultPath.
    Shader* shaderOr(const char* defaultPath);
};

}  // namespace eng
