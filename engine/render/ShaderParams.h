#pragma once
// Named shader parameters: floats, 4-vectors and textures, as a material or a parameter block holds them.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class ShaderParams {
public:
    using Value = std::variant<float, Vec4, std::shared_ptr<Texture>>;
    struct Param {
        std::string name;
        Value value;
    };

    void setFloat(std::string_view name, float v) { set(name, v); }
    void setVector(std::string_view name, Vec4 v) { set(name, v); }
    /// nullptr is a valid value: the shader then gets the renderer's fallback texture.
    void setTexture(std::string_view name, std::shared_ptr<Texture> t) { set(name, std::move(t)); }

    bool has(std::string_view name) const { return find(name) != nullptr; }
    /// The value, or fallback when the parameter is absent or of another kind.
    float getFloat(std::string_view name, float fallback = 0) const;
    Vec4 getVector(std::string_view name, Vec4 fallback = {}) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    const Value* find(std::string_view name) const;

    const std::vector<Param>& params() const { return params_; }
    bool empty() const { return params_.empty(); }
    void clear() { params_.clear(); }
    /// Grows on every change (renderers compare it to skip work).
    uint64_t version() const { return version_; }

private:
    void set(std::string_view name, Value v);
    std::vector<Param> params_;
    uint64_t version_ = 0;
};

}  // namespace eng
