#pragma once
// Draws the scene each frame: for every enabled camera of the scene, in increasing depth, it clears (if the
// camera asks), asks every active Drawable component whose layer the camera sees for its quads, sorts them
// into draw order and draws them in as few GL calls as the states allow. Other modules draw screen-pixel
// overlays through drawScreen afterwards. Needs the window's GL context; add it after the Window module.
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
    Renderer();
    ~Renderer() override;

    void render(Engine& engine) override;
    void sceneChanging(Engine&) override {}

    /// Draws quads given in screen px from the bottom left over everything drawn so far (call from a
    /// module's render, after this one's). The list is sorted and drawn, then left as is.
    void drawScreen(Engine& engine, DrawList& list);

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
