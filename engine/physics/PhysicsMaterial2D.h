#pragma once
// A named surface for 2D colliders, loaded by resource path ("Physics/泥地"):
//   {"friction": 0.4, "bounciness": 0}
// Its name is the last segment of the path, so the game can ask collider.material()->name() == "泥地".
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"

namespace eng {

class PhysicsMaterial2D : public Asset {
public:
    static constexpr const char* kExtensions[] = {".json"};
    /// nullptr (with an error line) when the file is not a JSON object or a value is not a number.
    static std::shared_ptr<PhysicsMaterial2D> load(AssetSource& src);

    float friction = 0.4f;    ///< Coulomb friction coefficient, >= 0
    float bounciness = 0.0f;  ///< restitution, 0 (no bounce) .. 1 (elastic)

    /// The last segment of the resource path ("泥地"), or the name given in code.
    std::string name() const;
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

}  // namespace eng
