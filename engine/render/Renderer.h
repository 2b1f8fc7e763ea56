#pragma once
// Draws the scene each frame: for every enabled camera of the scene, in increasing depth, it clears (if the
// camera asks), asks every active Drawable component whose layer the camera sees for its quads, sorts them
// into draw order and draws them in as few GL calls as the states allow. Then the screen overlays draw in
// pixels. Needs the window's GL context; add it after the Window module.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace eng {

class Camera;

class Renderer : public EngineModule {
public:
    /// Something drawn over everything, in screen pixels from the bottom left.
    class Overlay {
    public:
        virtual ~Overlay() = default;
        /// Adds quads in px of a width × height screen (pass 2).
        virtual void drawOverlay(DrawList& list, int width, int height) = 0;
    };

    Renderer();
    ~Renderer() override;

    void render(Engine& engine) override;
    void sceneChanging(Engine&) override {}

    /// Registers or removes an overlay (not owned).
    void addOverlay(Overlay* o);
    void removeOverlay(Overlay* o);

    /// The shader used when a renderer has no material ("Shaders/Sprite").
    const std::shared_ptr<Shader>& defaultShader() const { return defaultShader_; }

    // --- figures of the last frame -------------------------------------------------------------
    int drawCalls() const { return drawCalls_; }  ///< GL draw calls
    int quads() const { return quads_; }          ///< quads drawn

private:
    void ensureGl(Engine& engine);
    void drawList(DrawList& list, const Mat4& viewProj, float time);
    void applyUniforms(Shader& shader, const DrawState& s, const Mat4& viewProj, float time);

    std::shared_ptr<Shader> defaultShader_;
    std::vector<Overlay*> overlays_;
    DrawList list_;
    std::vector<Vertex> staging_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned generation_ = 0;
    size_t indexQuads_ = 0;
    size_t vboBytes_ = 0;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace eng
