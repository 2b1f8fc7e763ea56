#pragma once
// How large a hand-made map may be: as large as the terrain editor makes one, so that a map too large to
// play (a generated file, a player's typo in a script) is refused with a reason before any of it is built,
// instead of holding the loading frame for minutes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Template.h"

class MapLimits {
public:
    /// Objects below the terrain tree's root: the editor's row is 300 pieces, and the loader looks for
    /// "terrain_0" ... "terrain_299" only.
    static constexpr size_t kMaxPieces = 300;
    /// Items the editor places on one map. The course is 1200 m (300 pieces of 4 m); 3000 items are 2.5 to
    /// the metre, far more than a rider can meet (the two maps of the game hold 141 and 128), and load in
    /// well under a second.
    static constexpr size_t kMaxItems = 3000;
    /// Objects below the item tree's root: every item of the editor's palette builds one or two.
    static constexpr size_t kMaxItemObjects = 2 * kMaxItems;
    /// Bytes of either file: the editor's maps are well under 1 MB; parsing a file is not interruptible,
    /// so one large enough to take seconds is refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;
    /// Ground heights, world units: what the editor shapes (its view reaches 40 below and 80 above the
    /// start).
    static constexpr float kMinHeight = -40;
    static constexpr float kMaxHeight = 80;
    /// The course, world x: the row's 300 pieces of 4 m, the first centred at -16.
    static constexpr float kCourseLeft = -18;
    static constexpr float kCourseRight = 1182;

    /// "" when the file is small enough to read; otherwise why not, naming it by its resource path.
    static std::string fileProblem(const std::filesystem::path& file, const std::string& resourcePath);
    /// "" when both trees are within the counts above; otherwise which count, how many and the limit.
    static std::string countProblem(const eng::Template& terrain, const eng::Template& items,
                                    eng::Assets& assets);
};
