#pragma once
// A small map the checker passes, for tests to break one thing at a time: rolling ground with a stretch of
// mud, and one item of every kind the game knows.
#include <string>

#include "engine/core/Json.h"
#include "level/ItemPalette.h"
#include "level/MapPiece.h"
#include "level/MapProfile.h"

namespace test {

struct SampleMap {
    eng::Json terrain, items;

    /// The terrain template's piece entry number i (in file order: piece i).
    eng::Json& piece(size_t i) { return terrain.get("children")->items()[i]; }
    /// The Terrains component of piece i.
    eng::Json& terrains(size_t i) { return piece(i).get("components")->items()[2]; }
    eng::Json& itemList() { return *items.get("children"); }
};

inline SampleMap sampleMap(const std::string& name = "样例") {
    SampleMap m;
    m.terrain = MapProfile::terrain(name, MapProfile::Kind::Rolling);
    auto heights = MapProfile::heights(MapProfile::Kind::Rolling);
    for (int i : {30, 31, 32})
        m.piece(static_cast<size_t>(i)) = MapPiece::entry(i, heights[static_cast<size_t>(i)], true, {2, 1});
    m.items = MapProfile::noItems(name);
    const auto& kinds = ItemPalette::kinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        const ItemPalette::Kind& kind = kinds[k];
        if (kind.mud) continue;
        std::string itemName = kind.wall ? kind.prefix : kind.prefix + "_" + ItemPalette::serial(k);
        float x = kind.prefix == "startWall" ? -18.5f
                  : kind.prefix == "endWall" ? 1182.5f
                                             : 20.0f + 30.0f * static_cast<float>(k);
        m.itemList().push(ItemPalette::entry(kind, itemName, x, 1.5f));
    }
    return m;
}

}  // namespace test
