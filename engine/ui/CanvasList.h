#pragma once
// The scene's active canvases, kept as they are enabled and disabled, so that finding them costs nothing
// however many components the scene holds (scene.extension<CanvasList>()).
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

class Canvas;

class CanvasList : public SceneExtension {
public:
    explicit CanvasList(Scene& scene) : scene_(scene) {}

    /// The active and enabled canvases in the order they were added to the scene.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    /// The same, the one on top first: higher sortingOrder first, and of one order the later added first
    /// (it draws over the earlier ones).
    std::vector<Canvas*> topFirst() const;

    void add(Canvas& canvas);     ///< from the canvas's onEnable
    void remove(Canvas& canvas);  ///< from the canvas's onDisable
    void componentRemoved(Component& c) override;

private:
    Scene& scene_;
    std::vector<Canvas*> canvases_;  // in the scene's creation order
};

}  // namespace eng
