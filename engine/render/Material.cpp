/*
 * Builds materials from JSON or around a shader given in code, and copies them for single owners.
 * A bad file, or a shader that does not load, gives no material at all, while an unusable
 * parameter costs a warning and the rest still loads.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

std::shared_ptr<Material> Material::load(AssetSource& src) {
    std::string why;
    auto j = Json::parse(src.bytes, &why);
    std::string where = "Material \"" + src.path + "\" (" + src.file.string() + "): ";
    if (!j || !j->isObject()) {
        log::error(where + "malformed JSON" + (why.empty() ? "" : ": " + why));
        return nullptr;
    }
    const Json* sh = j->get("shader");
    if (!sh || !sh->isString()) {
        log::error(where + "no \"shader\" path");
        return nullptr;
    }
    auto shader = src.assets.load<Shader>(sh->asString());
    if (!shader) return nullptr;
    auto m = create(shader);
    if (const Json* params = j->get("params"); params && params->isObject()) {
        for (auto& [name, v] : params->members()) {
            if (v.isNumber()) {
                m->setFloat(name, static_cast<float>(v.asNumber()));
            } else if (v.isArray() && v.items().size() <= 4) {
                // Elements that are absent or not numbers count as 0, so [-2, 5] becomes (-2, 5,
                // 0, 0). The size test above keeps i inside f; a longer array ends in the warning
                // below.
                float f[4] = {0, 0, 0, 0};
                size_t i = 0;
                for (auto& e : v.items()) f[i++] = e.isNumber() ? static_cast<float>(e.asNumber()) : 0;
                m->setVector(name, {f[0], f[1], f[2], f[3]});
            } else if (v.isString()) {
                m->setTexture(name, src.assets.load<Texture>(v.asString()));
            } else if (v.isNull()) {
                m->setTexture(name, nullptr);
            } else {
                log::warning(where + "parameter \"" + name + "\" has an unusable value");
            }
        }
    }
    return m;
}

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) {
    auto m = std::make_shared<Material>();
    m->shader_ = std::move(shader);
    return m;
}

std::shared_ptr<Material> Material::instantiate() const {
    auto m = std::make_shared<Material>();
    // Assigns the parameter part alone, so the copy does not take over the resource path of the
    // Asset part. Textures are held by shared pointer and stay shared.
    static_cast<ShaderParams&>(*m) = static_cast<const ShaderParams&>(*this);
    m->shader_ = shader_;
    m->name_ = name() + " (Instance)";
    return m;
}

}  // namespace eng
