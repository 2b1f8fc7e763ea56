#pragma once
// A GPU program from two GLSL sources written for OpenGL ES 3.0 ("#version 300 es"); on desktop GL the
// version line becomes "#version 330 core". Loaded as "Shaders/<name>" from either
//   Shaders/<name>.json  {"vertex": "sprite.vert", "fragment": "terrain.frag"}  (files beside the JSON), or
//   Shaders/<name>.vert with Shaders/<name>.frag beside it.
// Compiled on first use (needs a current GL context), so shaders load in headless runs too.
//
// Every program may use the attributes a_position (vec3, world), a_uv (vec2), a_color (vec4), a_local (vec2,
// the vertex in its object's local units), a_axisX / a_axisY (vec2, world vectors of one local unit along x
// and y) and the uniforms u_viewProj (mat4), _Time (vec4: t/20, t, 2t, 3t with t the game time in s) and
// _MainTex (the sprite's texture). Any other uniform is a named parameter of the material; a texture
// parameter nobody set gets the sprite's texture, a "*_ST" vector nobody set gets (1, 1, 0, 0).
//
// A shader whose colour is a texture times the vertex colour may say so in its JSON, so that the renderer can
// leave out a quad's fully transparent rows and draw its opaque rows without blending:
//   "coverage": {"texture": "_Texture2D", "offset": "_Vector2"}
// meaning the fragment is texture(<texture>, v_uv) * v_color, where the renderer has added the parameter
// <offset>.xy to the quad's texture coordinates ("offset" may be left out): a scrolled layer is then a plain
// textured quad, with no sum per pixel.
//
// A shader may name a shape, "shape": "<name>": a drawable drawn with it hands its rectangle to the shape
// registered under that name (DrawShapes.h), which adds the quads, instead of drawing the rectangle's quad.
//
// A shader may name variants of itself for parts of its quads that need less work, each its vertex source
// with another fragment source beside the JSON, "variants": {"<name>": "<file>.frag"}; a draw shape picks one
// for the quads it knows need only that (variant()). A variant has the shader's reach and nothing else.
//
// A shader may say how far its vertex shader moves a vertex from where the renderer put it, "reach": <world
// units> (0 for one that moves nothing); the renderer then leaves out quads that lie farther than that
// outside the picture. Without it a quad is drawn wherever it is, unless the shader declares its coverage
// (which places the quad as given).
//
// A shader whose fragment is transparent wherever a texture is at v_uv (whatever it does to the vertices) may
// say "trim": "<texture>"; a sprite drawn with it is cut into bands, each as wide as that texture's visible
// columns in its rows. A "coverage" without "offset" implies it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/render/DrawShapes.h"

namespace eng {

class Shader : public Asset {
public:
    static constexpr const char* kExtensions[] = {".json", ".vert"};
    static std::shared_ptr<Shader> load(AssetSource& src);
    /// A shader from sources in code; name is used in error lines.
    static std::shared_ptr<Shader> fromSource(std::string name, std::string vertex, std::string fragment);

    enum class UniformType { Float, Vec2, Vec4, Mat4, Texture, Other };
    struct Uniform {
        std::string name;
        int location = -1;
        UniformType type = UniformType::Other;
    };

    /// What a shader that declares its coverage samples: the texture uniform and the uv offset vector.
    struct Coverage {
        std::string texture;  ///< "_MainTex" or a texture parameter
        std::string offset;   ///< a vector parameter the renderer adds to the texture coordinates, or empty
    };

    ~Shader() override;
    const std::string& name() const { return name_; }
    /// Compiles and links if needed, then makes the program current; false (one error line) if it fails.
    bool use();
    /// The active uniforms, known after the first successful use().
    const std::vector<Uniform>& uniforms() const { return uniforms_; }
    int location(const std::string& uniform) const;
    /// The declared coverage; nullptr when the shader does not declare one (its quads are drawn as they are).
    const Coverage* coverage() const { return hasCoverage_ ? &coverage_ : nullptr; }
    void setCoverage(Coverage c) {
        coverage_ = std::move(c);
        hasCoverage_ = true;
    }

    /// The texture parameter whose transparent texels the fragment keeps transparent; empty when not known.
    const std::string& trimTexture() const { return trim_; }
    void setTrimTexture(std::string t) { trim_ = std::move(t); }
    /// World units the vertex shader may move a vertex; negative when not known (its quads are never left
    /// out for lying outside the picture).
    float reach() const { return reach_; }
    void setReach(float units) { reach_ = units; }
    /// The variant of that name; nullptr when there is none.
    Shader* variant(std::string_view name) const;
    void addVariant(std::string name, std::shared_ptr<Shader> variant);
    /// How a drawable turns its rectangle into quads for this shader; nullptr: the rectangle's one quad.
    DrawShape shape() const { return shape_; }
    void setShape(DrawShape s) { shape_ = s; }

    /// Turns an ES 3.0 source into one for desktop GL 3.3 core (the version line only).
    static std::string toDesktop(const std::string& source);

private:
    bool build();
    /// Gives up this shader's share of its linked program (deleted with its last user).
    void release();
    /// What identifies the linked program: both sources.
    std::string sourceKey() const;

    std::string name_;
    std::string vertex_;
    std::string fragment_;
    std::vector<Uniform> uniforms_;
    unsigned program_ = 0;
    unsigned generation_ = 0;
    bool failed_ = false;
    Coverage coverage_;
    bool hasCoverage_ = false;
    DrawShape shape_ = nullptr;
    std::string trim_;
    float reach_ = -1;
    std::vector<std::pair<std::string, std::shared_ptr<Shader>>> variants_;
};

}  // namespace eng
