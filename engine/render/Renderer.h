#pragma once
// Draws the scene each frame: for every enabled camera of the scene, in increasing depth, it clears (if the
// camera asks), asks every active Drawable component whose layer the camera sees for its quads, sorts them
// into draw order and draws them in as few GL calls as the states allow. Other modules draw screen-pixel
// overlays through drawScreen afterwards. Needs the window's GL context; add it after the Window module.
//
// Fill rate is what slow GPUs lack, so quads whose shader declares its coverage (Shader::coverage) and that
// stand square on the screen are cut to the rows that change the picture: rows of the texture that are fully
// transparent are left out, fully opaque rows are drawn without blending, and rows that a later fully opaque
// full-width layer covers are not drawn at all (each by a scissor rectangle, so the picture stays the same to
// the bit); a wide layer is cut the same way in bands of columns, so the solid part of a row of hills is
// drawn opaque and hides the sky under it. With a render scale below 1 the world (pass 0) is drawn to a
// smaller picture that is then scaled up to the screen (one opaque textured quad, nearest at half scale), and
// the canvases and overlays are drawn on top at the screen's own resolution; the canvases of every camera are
// then drawn after the world of every camera.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace eng {

class Camera;
namespace render_detail {
class DrawPlanner;
class ScaledCopy;
}  // namespace render_detail

class Renderer : public EngineModule {
public:
    Renderer();
    ~Renderer() override;

    bool drawsScene() const override { return true; }
    void render(Engine& engine) override;
    void sceneChanging(Engine&) override {}

    /// Draws quads given in screen px from the bottom left over everything drawn so far (call from a
    /// module's render, after this one's). The list is sorted and drawn, then left as is.
    void drawScreen(Engine& engine, DrawList& list);

    /// Draws a list into a picture made by Texture::target (cleared to transparent first), through viewProj
    /// as if the picture were the screen, and learns the picture's cover from its pixels, which it returns
    /// (RGBA, rows from the bottom; empty if the picture could not be drawn into). The colours it holds are
    /// premultiplied by alpha: draw it with DrawState::premultiplied. Call from a module's or a drawable's
    /// work during a frame, with the window's context current.
    std::vector<uint8_t> drawToTexture(Engine& engine, DrawList& list, const Mat4& viewProj, Texture& target);

    /// The shader used when a renderer has no material ("Shaders/Sprite").
    const std::shared_ptr<Shader>& defaultShader() const { return defaultShader_; }

    /// Leave out transparent rows, draw opaque rows unblended, skip hidden rows and cut sprites to their
    /// visible columns (on by default).
    void setCropping(bool on) { cropping_ = on; }
    bool cropping() const { return cropping_; }
    /// Until the first frame that has every picture it draws, draw without waiting for pictures to decode:
    /// quads whose pictures are not on the GPU yet are left out (the first frame is the cameras' clear
    /// colour and what is ready), and the pictures decode on workers meanwhile. Off by default: every frame
    /// then waits for its pictures, so the first one is whole.
    void setProgressiveStart(bool on) { progressive_ = on; }
    /// The world's resolution as a fraction of the screen's, 0.5 to 1 (values outside are clamped).
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }

    // --- figures of the last frame (render and the drawScreen calls after it) -----------------------
    int drawCalls() const { return drawCalls_; }  ///< GL draw calls (the scaled world's copy counts as one)
    int quads() const { return quads_; }          ///< quads drawn
    /// Screen px drawn (by quads after cutting, and by the scaled world's copy) over the screen's px.
    double overdraw() const { return screenPx_ > 0 ? drawnPx_ / screenPx_ : 0; }
    /// Quads drawn with blending over at least half of the picture they are drawn to.
    int blendedFullscreenLayers() const { return blendedFullscreen_; }
    /// Bytes of textures resident in GL (pictures and the renderer's own targets) over 10^6.
    double textureMegabytes() const;

private:
    /// A draw target's size in px.
    struct Target {
        int width = 1, height = 1;
    };

    void ensureGl(Engine& engine);
    bool ensureScaledTarget(int w, int h);
    static void sortList(DrawList& list);
    /// Gives pictures not drawn for kTextureIdleSeconds back to the driver (checked once a second).
    void releaseIdleTextures();
    /// The enabled cameras in increasing depth, and a sorted list of each one's quads.
    void collectLists(Engine& engine);
    /// Every camera's list straight to the screen.
    void drawWhole(Target screen, float time);
    /// Every camera's world to the smaller picture, that picture onto the screen, then the canvases.
    void drawScaled(Target screen, Target world, float time);
    /// Draws items [first, last) of a sorted list to a target of the given size.
    void drawItems(DrawList& list, size_t first, size_t last, const Mat4& viewProj, float time,
                   Target target);
    /// Makes the pictures of items [first, last) resident and plans them; later: the planner of what is drawn
    /// over them afterwards on the same target (its opaque quads hide theirs), or nullptr.
    void planItems(render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last,
                   const Mat4& viewProj, Target target, const render_detail::DrawPlanner* later);
    /// Uploads and draws items [first, last) as planned.
    void drawPlanned(const render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last,
                     const Mat4& viewProj, float time);
    /// Decodes and uploads the pictures that items [first, last) draw; false when, starting progressively,
    /// some are not ready (their quads are then left out).
    bool makeResident(DrawList& list, size_t first, size_t last);
    /// Puts the vertices of the items of [first, last) that are drawn into the vertex buffer, packed, and
    /// enough quads' indices.
    void upload(const render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last);
    /// The GL calls of items [first, last) as planned: batches, and the scissored spans of cut quads.
    void issueDraws(const render_detail::DrawPlanner& planner, DrawList& list, size_t first, size_t last,
                    const Mat4& viewProj, float time);
    void applyUniforms(Shader& shader, const DrawState& s, const Mat4& viewProj, float time);
    void resetFigures(const Engine& engine);

    std::shared_ptr<Shader> defaultShader_;
    std::vector<Camera*> cameras_;  ///< this frame's, in increasing depth
    std::vector<DrawList> lists_;   ///< one per camera
    std::vector<Vertex> staging_;
    std::vector<uint32_t> slots_;  ///< each planned quad's place among the quads uploaded
    std::unique_ptr<render_detail::DrawPlanner> planner_;                ///< how each quad of a list is drawn
    std::vector<std::unique_ptr<render_detail::DrawPlanner>> planners_;  ///< each camera's, at full scale
    std::vector<Texture*> needed_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned generation_ = 0;
    size_t indexQuads_ = 0;
    size_t vboBytes_ = 0;
    /// Seconds a picture may go undrawn before its GPU copy is given back.
    static constexpr double kTextureIdleSeconds = 10;
    std::chrono::steady_clock::time_point lastRelease_{};
    bool cropping_ = true;
    bool progressive_ = false;  ///< the start does not wait for pictures
    bool settled_ = false;      ///< a frame has had every picture it draws
    bool missing_ = false;      ///< this frame left out quads whose pictures were not ready
    float renderScale_ = 1;
    unsigned fbo_ = 0, fboTexture_ = 0;
    std::unique_ptr<render_detail::ScaledCopy> scaledCopy_;  ///< brings the smaller picture up
    int fboW_ = 0, fboH_ = 0;
    int drawCalls_ = 0;
    int quads_ = 0;
    double drawnPx_ = 0;
    double screenPx_ = 0;
    int blendedFullscreen_ = 0;
};

}  // namespace eng
