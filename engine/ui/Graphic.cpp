/*
 * Gives graphics their on-screen scale and their choice of shader.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace eng {

float Graphic::pixelsPerUnit(const Camera& camera) const {
    // The length of the transformed y axis includes all parent scales: 0.02 world units at 0.01
    // per pixel gives 2 px.
    Vec3 ay = node().localToWorld().transformVector({0, 1, 0});
    float worldPerPx = 2 * camera.orthographicSize / static_cast<float>(camera.pixelHeight());
    return ay.length() / worldPerPx;
}

Shader* Graphic::shaderOr(const char* defaultPath) {
    if (material && material->shader()) return material->shader().get();
    auto s = engine().assets().load<Shader>(defaultPath);
    return s.get();
}

}  // namespace eng
