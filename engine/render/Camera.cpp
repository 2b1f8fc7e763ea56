/*
 * Keeps a list of enabled cameras per scene and converts points between world, screen pixels and
 * clip space. onEnable and onDisable maintain the list that all() and main() read. The conversions
 * share cameraToWorld() and take their half extents from orthographicSize and the screen's aspect.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

DR_COMPONENT(Camera);

namespace {
/// The enabled cameras of one scene.
struct CameraList : SceneExtension {
    explicit CameraList(Scene&) {}
    std::vector<Camera*> cams;
    // Only addresses are compared, so a component that is not a listed camera erases nothing.
    void componentRemoved(Component& c) override { std::erase(cams, &c); }
};
}  // namespace

const std::vector<Camera*>& Camera::all(Scene& scene) {
    return scene.extension<CameraList>().cams;
}

Camera* Camera::main(Scene& scene) {
    for (Camera* c : all(scene))
        if (c->node().tag() == "MainCamera") return c;
    return nullptr;
}

void Camera::onEnable() {
    auto& r = scene().extension<CameraList>().cams;
    // The search prevents duplicates; appending keeps the enabling order that decides which camera
    // main() finds first.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::onDisable() {
    std::erase(scene().extension<CameraList>().cams, this);
}

int Camera::pixelWidth() const {
    return engine().screen().width();
}
int Camera::pixelHeight() const {
    return engine().screen().height();
}

Mat4 Camera::cameraToWorld() const {
    // Unit scale keeps the object's own scale from resizing the view.
    return Mat4::trs(node().position(), node().rotation(), {1, 1, 1});
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    // On an 800×400 screen with size 5, x = 600 gives nx = 0.5, so 5 units right of centre.
    float nx = s.x / static_cast<float>(pixelWidth()) * 2 - 1;
    float ny = s.y / static_cast<float>(pixelHeight()) * 2 - 1;
    return cameraToWorld().transformPoint({nx * orthographicSize * aspect(), ny * orthographicSize, s.z});
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec3 l = cameraToWorld().inverse().transformPoint(w);
    float nx = l.x / (orthographicSize * aspect());
    float ny = l.y / orthographicSize;
    return {(nx + 1) * 0.5f * static_cast<float>(pixelWidth()),
            (ny + 1) * 0.5f * static_cast<float>(pixelHeight()), l.z};
}

Mat4 Camera::viewProjection() const {
    float hw = orthographicSize * aspect(), hh = orthographicSize;
    // Camera space has +z forward; clip space wants the near plane at -1 and the far one at +1.
    Mat4 p;
    p.m[0] = 1 / hw;
    p.m[5] = 1 / hh;
    // With planes 1 and 3 the scale is 1 and the offset -2: z = 1 maps to -1, z = 3 to 1.
    p.m[10] = 2 / (farClipPlane - nearClipPlane);
    p.m[14] = -(farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
    return p * cameraToWorld().inverse();
}

Rect Camera::worldBounds() const {
    Vec3 p = node().position();
    float hw = orthographicSize * aspect(), hh = orthographicSize;
    return {p.x - hw, p.y - hh, 2 * hw, 2 * hh};
}

}  // namespace eng
