#pragma once
// What the editor's palette places on a map: the props of each value, the obstacles, water, indicators,
// trees and the finish flag, each as the entry the map's item tree stores, set on the ground at a given x;
// and the mud brush, which turns the piece under the pointer to mud (or back to grass).
#include <string>
#include <vector>

#include "engine/core/Json.h"

class ItemPalette {
public:
    struct Kind {
        std::string label;         ///< panel text
        std::string templatePath;  ///< nested template of the entry ("" for water and mud)
        std::string prefix;        ///< object name before "_" and the item's serial letters
        float lift = 0;            ///< origin above the ground, world units
        bool water = false;        ///< an inline pond entry instead of a nested template
        bool mud = false;          ///< not an item: toggles the ground of a piece
    };

    static const std::vector<Kind>& kinds();
    /// The item tree entry of kind k named name, with its origin at (x, y).
    static eng::Json entry(const Kind& k, const std::string& name, float x, float y);
    /// Letters for the n-th item (0 -> "a", 25 -> "z", 26 -> "aa"): props score by the digits in their
    /// names, so an item's serial must not add any.
    static std::string serial(size_t n);
};
