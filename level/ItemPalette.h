#pragma once
// The items a map may hold, each as the entry its item tree stores, set on the ground at a given x: what the
// editor's palette places (the props of each value, the obstacles, water, indicators, trees and the finish
// flag; the mud brush, which is not an item but turns the piece under the pointer to mud or back to grass),
// and the few shapes the game's own maps use that the palette does not offer (a prop with its indicator, the
// walls at the course's two ends). The map checker (MapCheck) knows an item by these entries: a map holds
// nothing else.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

class ItemPalette {
public:
    struct Kind {
        std::string label;         ///< panel text
        std::string templatePath;  ///< nested template of the entry ("" for the shapes written out in full)
        std::string prefix;        ///< object name before "_" and the item's serial (a wall: its whole name)
        float lift = 0;            ///< origin above the ground, world units
        bool water = false;        ///< an inline pond entry instead of a nested template
        bool mud = false;          ///< not an item: toggles the ground of a piece
        bool marked = false;       ///< an inline prop of 500 with its indicator (the game's own maps)
        bool wall = false;         ///< an inline wall closing one end of the course (the game's own maps)
        bool offered = true;       ///< the palette offers it
    };

    static constexpr float kPondWidth = 8;                         ///< world units, a pond the palette places
    static constexpr float kPondDepth = 1.2f;                      ///< world units below the surface
    static constexpr float kMinPondWidth = 1, kMaxPondWidth = 40;  ///< world units, a pond of any map
    static constexpr float kMinPondDepth = 0.2f, kMaxPondDepth = 5;

    static const std::vector<Kind>& kinds();
    /// The item tree entry of kind k named name, with its origin at (x, y) (a pond of the palette's size).
    static eng::Json entry(const Kind& k, const std::string& name, float x, float y);
    /// A pond width wide and depth deep (world units), its surface at (x, y).
    static eng::Json pond(const std::string& name, double x, double y, double width, double depth);
    /// Letters for the n-th item (0 -> "a", 25 -> "z", 26 -> "aa"): props score by the digits in their
    /// names, so an item's serial must not add any.
    static std::string serial(size_t n);
};
