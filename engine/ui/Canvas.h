#pragma once
// A UI canvas drawn by a camera (by default the main camera): the canvas stands planeDistance units in
// front of the camera, facing it, and is scaled so that its rectangle fills the view. Its rectangle is
// laid out for referenceResolution: with ScaleWithScreenSize one canvas unit is scaleFactor() screen px
// (matching the screen's width, height or a blend of both); with ConstantPixelSize one unit is one px.
// Elements (children with a RectTransform) draw in hierarchy order, later ones on top, after the world.
//
// The canvas's rectangle follows the view at the start of every frame (fitToView, by the UI module), so
// elements' rect() are current in update. Where the elements stand (the canvas's place in front of its
// camera, each element's local x and y) is laid out on demand, when something needs it: the canvas lays
// itself out before it draws, the UI module before it hit-tests a pointer against it, and an element's
// containsScreenPoint and worldCorners lay out its canvas again when the camera, the view or the screen
// changed since (or the frame did), so a test in update sees where the canvas stands now, headless or not.
// A frame that nothing draws and nobody asks (headless) places nothing. Changes to elements' own rect
// fields take effect at the next such moment or after layout().
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"

namespace eng {

class Button;
class RectTransform;

class Canvas : public Component, public Drawable {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;  ///< how canvas units relate to screen px
    Vec2 referenceResolution{1920, 1080};                    ///< canvas units of the reference screen
    float matchWidthOrHeight = 0.5f;  ///< 0 match width, 1 match height, between: blend
    float planeDistance = 100;        ///< world units in front of the camera
    int sortingOrder = 0;             ///< canvases draw in increasing order
    Ref<Camera> worldCamera;          ///< none: the main camera

    /// Screen px per canvas unit.
    float scaleFactor() const;
    /// The camera that draws the canvas (nullptr when there is none).
    Camera* camera() const;
    /// Sizes the canvas's rectangle to its camera's view (px / scaleFactor, pivot and anchors centred): the
    /// rectangle its elements' rect() is measured in. The UI module does it at the start of each frame, so
    /// rect() is current in update; layout() does it too.
    void fitToView();
    /// Fits the canvas to the view, places it in front of its camera and lays out every element below it.
    void layout();
    /// layout() unless the last one still holds: same frame, same camera pose, view and screen size.
    void layoutIfStale();
    /// The enabled buttons below the canvas, in draw order (the last is on top).
    std::vector<Button*> buttonsInDrawOrder() const;

    void onCreate() override;
    void onEnable() override;   ///< joins the scene's CanvasList
    void onDisable() override;  ///< leaves it
    void draw(DrawList& list, const Camera& camera) override;

    /// Adds the enabled graphics of one element to a list, each with the next order.
    static void addGraphics(Node& n, DrawList& list, DrawState& base, const Camera& camera, int& order);
    /// Adds an element and the active elements below it, in hierarchy order (a StaticGroup adds its picture
    /// and its live parts instead).
    static void addSubtree(Node& n, DrawList& list, const DrawState& base, const Camera& camera, int& order);

    static void describe(Fields<Canvas>& f) {
        f("uiScaleMode", &Canvas::uiScaleMode);
        f("referenceResolution", &Canvas::referenceResolution);
        f("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f("planeDistance", &Canvas::planeDistance);
        f("sortingOrder", &Canvas::sortingOrder);
        f("worldCamera", &Canvas::worldCamera);
    }

private:
    /// What the last layout was made for.
    struct Placement {
        const Camera* camera = nullptr;
        int64_t frame = -1;
        Vec3 cameraPosition;
        Vec4 cameraRotation;
        float orthographicSize = 0, planeDistance = 0;
        int width = 0, height = 0;
        bool operator==(const Placement&) const = default;
    };
    Placement placementNow() const;
    /// The canvas's own RectTransform (found once and kept while it lives), or nullptr.
    RectTransform* ownRect();

    Placement placed_;
    Ref<RectTransform> ownRect_;
};

}  // namespace eng
