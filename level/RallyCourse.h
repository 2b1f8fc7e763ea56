#pragma once
// The rally course: a random walk of heights over 300 blocks with occasional straight climbs and descents,
// and the choice of a tree for every block. The draws from the random source come in a fixed order per
// block (r; k and, when a run starts, its length, direction and angle; the heights; the tree; its offset),
// so a seeded source always gives the same course.
#include <memory>
#include <vector>

#include "level/terrainBlock.h"

namespace eng {
class Random;
}

class RallyCourse {
public:
    static constexpr int kBlocks = 300;
    static constexpr int kFirstRunBlock = 8;  ///< no run starts before this block

    /// A straight climb or descent.
    struct Run {
        int start = 0;       ///< block on which it starts
        int length = 0;      ///< blocks it covers (its start block included): 2 or 3
        int angle = 0;       ///< degrees: 10 .. 29 rising, 170 .. 179 falling
        bool rising = true;  ///< drawn from the rising range
    };
    /// The tree of a block.
    struct Tree {
        int kind = 1;  ///< 1 .. 4: the template "Prefabs/treePrefab/01/tree_0" + kind
        float x = 0;   ///< world x: the block's centre plus -2, -1, 0 or 1
        float y = 0;   ///< the ground height there
    };

    std::vector<std::shared_ptr<terrainBlock>> blocks;  ///< block n centred at x = 4n - 16
    std::vector<Tree> trees;                            ///< one per block
    std::vector<Run> runs;                              ///< in course order

    /// Builds the whole course with roughness sf (0 .. 1) from random.
    static RallyCourse generate(eng::Random& random, float sf);
};
