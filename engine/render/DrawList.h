#pragma once
// One camera's list of textured quads for a frame, sorted into draw order before it is drawn:
// pass (world, then canvases), then sorting layer, then order in the layer, then farther z first, then the
// order of submission.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderParams.h"

namespace eng {

class Shader;

struct Vertex {
    float x, y, z;     ///< world units
    float u, v;        ///< texture coordinates
    float r, g, b, a;  ///< colour, 0..1
    float lx, ly;      ///< the vertex in its object's local units
    float axx, axy;    ///< world vector of one local unit along x (for shaders that move vertices)
    float ayx, ayy;    ///< world vector of one local unit along y
};

/// What a quad is drawn with. The pointers must stay valid until the frame is drawn.
struct DrawState {
    Shader* shader = nullptr;                ///< nullptr: the default sprite shader
    const ShaderParams* material = nullptr;  ///< the material's values (may be nullptr)
    const ShaderParams* block = nullptr;     ///< per-renderer overrides (may be nullptr)
    Texture* mainTexture = nullptr;          ///< _MainTex; nullptr: white
    int pass = 0;                            ///< 0 world, 1 canvases, 2 screen overlay
    int layer = 0;                           ///< sorting layer, lower first
    int order = 0;                           ///< order in the layer, lower first
    float z = 0;                             ///< world z of the object, farther (greater) first
    /// Every pixel of the quad comes out with alpha 1: it is drawn without blending and hides what was
    /// drawn under it before.
    bool opaque = false;
    /// The colours are already multiplied by their alpha (a picture the renderer drew into): blended as
    /// colour + what is under it × (1 − alpha).
    bool premultiplied = false;

    /// A parameter from the per-renderer overrides, else from the material; nullptr when neither has it.
    const ShaderParams::Value* param(std::string_view name) const;
    /// The texture the shader's texture uniform `name` samples: the parameter when set, else (and always for
    /// "_MainTex") the main texture; nullptr means the white one.
    Texture* texture(std::string_view name) const;
};

class DrawList {
public:
    struct Item {
        DrawState state;
        uint32_t seq;
        uint32_t firstVertex;
    };

    /// Adds a quad; corners in order bottom left, bottom right, top right, top left.
    void addQuad(const DrawState& s, const Vertex (&corners)[4]) {
        items_.push_back({s, static_cast<uint32_t>(items_.size()), static_cast<uint32_t>(vertices_.size())});
        vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    }
    void clear() {
        items_.clear();
        vertices_.clear();
    }
    /// Whether addTrimmed cuts quads (the renderer's cutting; off, every quad is drawn whole).
    void setTrimming(bool on) { trimming_ = on; }
    bool trimming() const { return trimming_; }
    std::vector<Item>& items() { return items_; }
    const std::vector<Item>& items() const { return items_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    size_t size() const { return items_.size(); }

    /// Builds the four corners of a rectangle in an object's local units (rect), transformed by localToWorld.
    static void corners(const Mat4& localToWorld, Rect rect, Vec4 uv, Color c, Vertex (&out)[4]);

    /// Adds the rectangle cut into up to eight bands of rows, each only as wide as the visible columns of
    /// `trim` in its rows (one texel more on each side, for smooth sampling), leaving out bands with nothing
    /// visible. For shaders whose fragment is transparent wherever `trim` is at v_uv: the picture is the
    /// same, with fewer pixels filled. Adds the whole quad when the texture's pixels were not seen yet, when
    /// uv leaves the texture (tiling), when the picture is too small to be worth it or trimming is off.
    void addTrimmed(const DrawState& s, const Mat4& localToWorld, Rect rect, Vec4 uv, Color c,
                    const Texture& trim);

private:
    std::vector<Item> items_;
    std::vector<Vertex> vertices_;
    bool trimming_ = true;
};

class Camera;

/// Something the renderer draws: components that implement it are asked once per camera and frame.
class Drawable {
public:
    virtual ~Drawable() = default;
    /// Adds this frame's quads for camera (only called when its object's layer is in the camera's mask).
    virtual void draw(DrawList& list, const Camera& camera) = 0;
};

}  // namespace eng
