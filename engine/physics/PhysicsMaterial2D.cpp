/*
 * Reads friction and bounciness from a JSON asset and names the surface after its resource path
 * unless a name was set.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::load(AssetSource& src) {
    std::string error;
    auto json = Json::parse(src.bytes, &error);
    if (!json || !json->isObject()) {
        log::error("Physics material \"" + src.path + "\": " + (json ? "expected an object" : error));
        return nullptr;
    }
    auto m = std::make_shared<PhysicsMaterial2D>();
    for (const char* key : {"friction", "bounciness"}) {
        const Json* v = json->get(key);
        // A missing key keeps the member's default: {"friction": 0.8} loads with bounciness 0.
        if (!v) continue;
        // One value of the wrong type rejects the whole material, so a half-read one is never
        // returned.
        if (!v->isNumber()) {
            log::error("Physics material \"" + src.path + "\": \"" + key + "\" must be a number");
            return nullptr;
        }
        (std::string_view(key) == "friction" ? m->friction : m->bounciness) =
            static_cast<float>(v->asNumber());
    }
    return m;
}

std::string PhysicsMaterial2D::name() const {
    if (!name_.empty()) return name_;
    const std::string& p = resourcePath();
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace eng
