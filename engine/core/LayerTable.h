#pragma once
// The 32 named layers and which pairs of them collide, from the project config "Config/layers":
//   {"layers": ["Default", "UI", "Bike", ...], "ignore": [["Bike", "Rider"], ...]}
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace eng {

class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();  ///< only "Default" named, everything collides with everything

    /// Reads names and the ignore list; unknown names in "ignore" are warned about. False on a bad shape.
    bool load(const Json& config, const std::string& file);
    /// The layer's number, or -1 when no layer has the name.
    int layer(std::string_view name) const;
    const std::string& name(int layer) const;
    /// A mask of the named layers (unknown names are skipped with a warning).
    uint32_t mask(std::initializer_list<std::string_view> names) const;
    /// The layers that objects on this layer collide with.
    uint32_t collidesWith(int layer) const { return matrix_.at(static_cast<size_t>(layer)); }
    bool collide(int a, int b) const { return inMask(b, collidesWith(a)); }
    /// Whether layer (0..31) is one of the layers of mask.
    static bool inMask(int layer, uint32_t mask) { return (mask >> layer) & 1u; }
    void setCollide(int a, int b, bool on);

private:
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> matrix_;
};

}  // namespace eng
