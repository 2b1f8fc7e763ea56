#pragma once
// A material: a shader with named parameter values. Loaded from "<path>.json":
//   {"shader": "Shaders/terrain", "params": {"_Height": 0.24, "_point1": [-2, 0, 0, 0],
//                                            "_Texture2DUp": "Prefabs/texture/terrain/grass01"}}
// (a number is a float, an array of up to 4 numbers a 4-vector, a string a texture path, null no texture).
// Shared by every renderer that uses it; instantiate() makes a copy that one renderer owns.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderParams.h"

namespace eng {

class Material : public Asset, public ShaderParams {
public:
    static constexpr const char* kExtensions[] = {".json"};
    static std::shared_ptr<Material> load(AssetSource& src);
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }
    /// A copy with the same shader and values ("<name> (Instance)"); changing it leaves this one alone.
    std::shared_ptr<Material> instantiate() const;
    /// The resource path, or the name given to a material made in code.
    const std::string& name() const { return name_.empty() ? resourcePath() : name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::shared_ptr<Shader> shader_;
    std::string name_;
};

}  // namespace eng
