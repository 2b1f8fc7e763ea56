/*
 * Turns the project config into layer names and one 32-bit collision row per layer. Loading fills
 * the names first, because the ignore pairs are then looked up by name to clear bits. Name lookup
 * also builds masks, skipping names it cannot find.
 */
#include "engine/core/LayerTable.h"

#include "engine/core/Log.h"

namespace eng {

LayerTable::LayerTable() {
    names_[0] = "Default";
    matrix_.fill(0xFFFFFFFFu);
}

bool LayerTable::load(const Json& config, const std::string& file) {
    const Json* layers = config.get("layers");
    if (!layers || !layers->isArray() || layers->items().size() > kCount) {
        log::error(file + ": \"layers\" must be an array of at most 32 names");
        return false;
    }
    // Slots past the end of the list stay empty, and "Default" goes too unless the config lists
    // it.
    names_ = {};
    for (size_t i = 0; i < layers->items().size(); ++i) {
        const Json& n = layers->items()[i];
        if (!n.isString()) {
            log::error(file + ": layer " + std::to_string(i) + " is not a string");
            return false;
        }
        names_[i] = n.asString();
    }
    // Ignore pairs only clear bits, so without this refill the pairs of an earlier load would stay
    // off.
    matrix_.fill(0xFFFFFFFFu);
    if (const Json* ignore = config.get("ignore"); ignore && ignore->isArray()) {
        for (const Json& pair : ignore->items()) {
            if (!pair.isArray() || pair.items().size() != 2 || !pair.items()[0].isString() ||
                !pair.items()[1].isString()) {
                log::warning(file + ": an \"ignore\" entry is not a pair of layer names");
                continue;
            }
            int a = layer(pair.items()[0].asString());
            int b = layer(pair.items()[1].asString());
            if (a < 0 || b < 0) {
                log::warning(file + ": unknown layer in ignore pair " + pair.dump());
                continue;
            }
            setCollide(a, b, false);
        }
    }
    return true;
}

int LayerTable::layer(std::string_view name) const {
    // Unused slots hold empty names, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::name(int layer) const {
    static const std::string kNone;
    return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : kNone;
}

uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (auto n : names) {
        int l = layer(n);
        if (l < 0) {
            log::warning("Layer mask: no layer named \"" + std::string(n) + "\"");
            continue;
        }
        m |= 1u << l;
    }
    return m;
}

// Writes both rows, since collide() reads only the row of its first argument. With (2, 5, false),
// row 2 loses bit 5 and row 5 loses bit 2.
void LayerTable::setCollide(int a, int b, bool on) {
    auto bit = [on](uint32_t& row, int l) { row = on ? row | (1u << l) : row & ~(1u << l); };
    bit(matrix_.at(static_cast<size_t>(a)), b);
    bit(matrix_.at(static_cast<size_t>(b)), a);
}

}  // namespace eng
