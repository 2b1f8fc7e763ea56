#pragma once
// The names a map may have. A map is stored as two files named after it ("<name>.json" and "<name>Item.json")
// in the map folder, so a name must be one plain file name on every platform the game runs on: no folder
// separators, no "..", no characters or device names that a file system refuses; and it must not end in
// "Item", or the terrain file of one map would be the item file of another.
#include <string>
#include <string_view>

class MapName {
public:
    static constexpr size_t kMaxBytes = 120;  ///< UTF-8 bytes; leaves room for "Item.json" in a 255-byte name
    static constexpr std::string_view kItemSuffix = "Item";  ///< what the item file's name adds

    /// Why the name cannot be used, as a line for the player; empty when it is fine.
    static std::string problem(std::string_view name);
    static bool ok(std::string_view name) { return problem(name).empty(); }
};
