/*
 * Keeps named shader values in a list that find() searches from the front. The getters return
 * their fallback, or nullptr for a texture, when the name is missing or holds another kind.
 */
#include "engine/render/ShaderParams.h"

namespace eng {

// The pointer lasts only until the list next grows or is cleared.
const ShaderParams::Value* ShaderParams::find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p.value;
    return nullptr;
}

float ShaderParams::getFloat(std::string_view name, float fallback) const {
    const Value* v = find(name);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

Vec4 ShaderParams::getVector(std::string_view name, Vec4 fallback) const {
    const Value* v = find(name);
    return v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v) : fallback;
}

std::shared_ptr<Texture> ShaderParams::getTexture(std::string_view name) const {
    const Value* v = find(name);
    return v && std::holds_alternative<std::shared_ptr<Texture>>(*v) ? std::get<std::shared_ptr<Texture>>(*v)
                                                                     : nullptr;
}

void ShaderParams::set(std::string_view name, Value v) {
    // Counts even when the new value equals the old one.
    ++version_;
    for (auto& p : params_)
        if (p.name == name) {
            p.value = std::move(v);
            return;
        }
    params_.push_back({std::string(name), std::move(v)});
}

}  // namespace eng
