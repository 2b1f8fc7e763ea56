/*
 * Places a canvas in front of its camera, lays out the active elements below it and adds their
 * graphics to the draw list. Drawing runs a full layout first, while layoutIfStale compares a
 * stored snapshot of camera, screen and frame with the present one to avoid repeating the work.
 * One order counter runs through the whole draw walk, which is what puts later elements on top.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StaticGroup.h"

namespace eng {

DR_COMPONENT(Canvas);

namespace {

// Visits parents before their children, which layout relies on; an inactive node hides its whole
// subtree, and the root itself is not passed to fn.
template <class Fn>
void walkActive(Node& n, Fn&& fn) {
    for (Node* c : n.children()) {
        if (!c->activeSelf()) continue;
        fn(*c);
        walkActive(*c, fn);
    }
}

}  // namespace

void Canvas::onCreate() {
    if (!getComponent<RectTransform>()) node().addComponent<RectTransform>();
}

RectTransform* Canvas::ownRect() {
    if (RectTransform* rt = ownRect_.get()) return rt;
    RectTransform* rt = getComponent<RectTransform>();
    ownRect_.reset(rt);
    return rt;
}

void Canvas::onEnable() {
    scene().extension<CanvasList>().add(*this);
}

void Canvas::onDisable() {
    scene().extension<CanvasList>().remove(*this);
}

Camera* Canvas::camera() const {
    return worldCamera ? worldCamera.get() : Camera::main(scene());
}

// Blends in log space, so doubling and halving weigh the same: a 3840x1080 screen against
// 1920x1080 gives logs 1 and 0, and a match of 0.5 yields 2^0.5, about 1.41.
float Canvas::scaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return 1;
    Vec2 screen = engine().screen().size();
    float w = screen.x, h = screen.y;
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

Canvas::Placement Canvas::placementNow() const {
    Placement p;
    p.camera = camera();
    p.frame = engine().time().frameCount();
    p.planeDistance = planeDistance;
    p.width = engine().screen().width();
    p.height = engine().screen().height();
    if (p.camera) {
        p.cameraPosition = p.camera->node().position();
        Quat q = p.camera->node().rotation();
        p.cameraRotation = {q.x, q.y, q.z, q.w};
        p.orthographicSize = p.camera->orthographicSize;
    }
    return p;
}

void Canvas::layoutIfStale() {
    // Without a camera the snapshot never counts as valid, so each call goes on to layout(), which
    // returns early.
    if (placed_.camera && placementNow() == placed_) return;
    layout();
}

void Canvas::fitToView() {
    Camera* cam = camera();
    if (!cam) return;
    float sf = scaleFactor();
    float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
    if (auto* rt = ownRect()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        // A view 1920 px wide at factor 1.5 becomes 1280 canvas units.
        rt->sizeDelta = {w / sf, h / sf};
    }
}

void Canvas::layout() {
    placed_ = placementNow();
    Camera* cam = camera();
    if (!cam) return;
    fitToView();
    float sf = scaleFactor();
    float h = static_cast<float>(cam->pixelHeight());
    Quat rot = cam->node().rotation();
    node().setPosition(cam->node().position() + rot.rotate({0, 0, planeDistance}));
    node().setRotation(rot);
    // With orthographicSize 5, a view 1000 px high and factor 1, a unit is 0.01, so the 1000-unit
    // rectangle spans the 10 world units the camera sees.
    float unit = 2 * cam->orthographicSize / h * sf;  // world units per canvas unit
    Vec3 parentScale{1, 1, 1};
    if (Node* p = node().parent()) parentScale = p->lossyScale();
    // Divides out the parent's scale so the canvas keeps its world size wherever it hangs: under a
    // parent scaled by 2 it gets half the local scale.
    node().setLocalScale({unit / parentScale.x, unit / parentScale.y, 1 / parentScale.z});
    walkActive(node(), [](Node& n) {
        // The slider goes first so that rect fields it changes on this element or below are picked
        // up by this same pass.
        if (auto* s = n.getComponent<Slider>()) s->refresh();
        if (auto* rt = n.getComponent<RectTransform>()) rt->applyLayout();
    });
}

std::vector<Button*> Canvas::buttonsInDrawOrder() const {
    std::vector<Button*> out;
    walkActive(node(), [&](Node& n) {
        for (Button* b : n.getComponents<Button>())
            if (b->enabled()) out.push_back(b);
    });
    return out;
}

void Canvas::addGraphics(Node& n, DrawList& list, DrawState& base, const Camera& camera, int& order) {
    for (Graphic* g : n.getComponents<Graphic>()) {
        if (!g->enabled()) continue;
        base.order = order++;
        g->populate(list, base, camera);
    }
}

void Canvas::addSubtree(Node& n, DrawList& list, const DrawState& base, const Camera& camera, int& order) {
    // An enabled group takes over its whole subtree and advances the shared order itself; walking
    // the children here too would add them twice.
    if (auto* group = n.getComponent<StaticGroup>(); group && group->enabled()) {
        group->populate(list, base, camera, order);
        return;
    }
    DrawState own = base;
    addGraphics(n, list, own, camera, order);
    for (Node* c : n.children())
        if (c->activeSelf()) addSubtree(*c, list, base, camera, order);
}

void Canvas::draw(DrawList& list, const Camera& cam) {
    if (camera() != &cam) return;
    // A full layout, not layoutIfStale: rect fields edited since the last layout in this frame are
    // not part of the snapshot.
    layout();
    DrawState base;
    base.pass = 1;
    base.layer = sortingOrder;
    int order = 0;
    for (Node* c : node().children())
        if (c->activeSelf()) addSubtree(*c, list, base, cam, order);
}

}  // namespace eng
