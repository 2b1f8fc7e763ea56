#pragma once
// The physics debug view (dirtridge --physics-debug): after everything else is drawn, it strokes over the
// picture every collider, joint and touching contact point of the scene's physics world, as the main
// camera sees them (PhysicsWorld::debugLines says what each colour means); a scene without a camera is
// framed to hold everything the world has. It shows whether the drawn ground
// lies on its collider, the wheels on the ground, the rider's sensors where they should be.
// Add it after the Renderer and the UI modules, so that it draws last; it draws nothing without a renderer.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Contacts.h"
#include "engine/render/DrawList.h"

namespace eng {

class PhysicsDebugView : public EngineModule {
public:
    float lineWidth = 2;  ///< px

    void render(Engine& engine) override;

    /// Strokes of the last frame drawn.
    size_t lineCount() const { return lines_.size(); }

private:
    std::vector<DebugLine2D> lines_;
    DrawList list_;
};

}  // namespace eng
