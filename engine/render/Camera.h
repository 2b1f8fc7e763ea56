#pragma once
// An orthographic camera looking along its object's +z axis. Its object's position and rotation place the
// view; the view is orthographicSize × 2 world units high and as wide as the screen's aspect asks.
// Screen points are in pixels from the bottom left of the screen, with z the distance in front of the camera.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

class Camera : public Component {
public:
    float orthographicSize = 5;                     ///< half the view height, world units
    float depth = 0;                                ///< cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  ///< the clear colour
    bool clearColor = true;                         ///< clear the screen before drawing (false: draw over)
    float nearClipPlane = 0.3f;                     ///< world units in front of the camera
    float farClipPlane = 1000;                      ///< world units in front of the camera
    uint32_t cullingMask = 0xffffffffu;             ///< layers drawn (bit n = layer n)

    /// The scene's first enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* main(Scene& scene);
    /// The scene's enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& all(Scene& scene);

    int pixelWidth() const;   ///< px of the screen
    int pixelHeight() const;  ///< px of the screen
    float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

    /// A screen point (px from bottom left, z = units in front of the camera) as a world point.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    /// A world point as a screen point (px from bottom left, z = units in front of the camera).
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// World to clip space, for the renderer.
    Mat4 viewProjection() const;
    /// The world rectangle the camera sees (ignoring rotation).
    Rect worldBounds() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Fields<Camera>& f) {
        f("orthographicSize", &Camera::orthographicSize);
        f("depth", &Camera::depth);
        f("backgroundColor", &Camera::backgroundColor);
        f("clearColor", &Camera::clearColor);
        f("nearClipPlane", &Camera::nearClipPlane);
        f("farClipPlane", &Camera::farClipPlane);
        f("cullingMask", &Camera::cullingMask);
    }

private:
    Mat4 cameraToWorld() const;
};

}  // namespace eng
