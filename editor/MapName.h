#pragma once
// The names the editor accepts for a map. A map is stored as two files named after it ("<name>.json" and
// "<name>Item.json") in the map folder, so a name must be one plain file name on every platform the game
// runs on: no folder separators, no "..", no characters or device names that a file system refuses.
#include <string>
#include <string_view>

class MapName {
public:
    static constexpr size_t kMaxBytes = 120;  ///< UTF-8 bytes; leaves room for "Item.json" in a 255-byte name

    /// Why the name cannot be used, as a line for the editor's panel; empty when it is fine.
    static std::string problem(std::string_view name);
    static bool ok(std::string_view name) { return problem(name).empty(); }
};
