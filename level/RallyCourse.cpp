/*
 * Builds the course in one pass, block by block. Each block after the first starts at the height
 * where its predecessor ended, so the ground joins without steps. A climb or descent spans several
 * blocks, so its slope, direction and remaining length are carried from one pass of the loop to
 * the next.
 */
#include "level/RallyCourse.h"

#include <cmath>

#include "engine/core/Random.h"

RallyCourse RallyCourse::generate(eng::Random& random, float sf) {
    RallyCourse c;
    c.blocks.reserve(kBlocks);
    c.trees.reserve(kBlocks);
    float slope = 0;
    int runLeft = 0;
    bool inRun = false;
    bool rising = true;
    float last = 0;
    float base = 0;
    for (int n = 0; n < kBlocks; ++n) {
        float r = random.range(-0.5f, 0.5f);
        // While a run lasts k is not drawn, so runs cannot overlap.
        if (n >= kFirstRunBlock && !inRun) {
            int k = random.range(0, 100);
            // With sf = 1 the limit is 30, so k = 0 .. 29 starts a run; with sf = 0 none starts.
            if (static_cast<double>(sf) * 0.3 * 100 > k) {
                runLeft = random.range(1, 3);
                float u = random.range(0.0f, 1.0f);
                int angle;
                if (u > 0.5f) {
                    angle = random.range(170, 180);
                    rising = false;
                } else {
                    angle = random.range(10, 30);
                    rising = true;
                }
                slope = std::tan(static_cast<float>(angle) * 0.017453292f);
                inRun = true;
                c.runs.push_back({n, runLeft + 1, angle, rising});
            }
        }
        float h[5];
        for (int i = 0; i < 5; ++i) {
            if (i == 0 && n > 0) {
                h[0] = last;
                // A descent is laid out backwards from its end height: at 170 degrees slope is
                // about -0.176, so base lies 0.705 below last.
                if (inRun && !rising) base = last + slope * 4;
                continue;
            }
            float s = random.range(-0.5f, 0.5f);
            float fi = static_cast<float>(i);
            if (!inRun)
                h[i] = last + (r * sf) * s;
            else if (rising)
                h[i] = (last + (r * sf) * (s * 0.5f)) + slope * (fi * 0.25f) * 4;
            else
                h[i] = (base + slope * ((fi - 4) * 0.25f) * 4) + (r * sf) * (s * 0.5f);
        }
        float lo = 888, hi = -888;
        for (float v : h) {
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        eng::Vec2 scale = n % 2 == 0 ? eng::Vec2{1, 1} : eng::Vec2{-1, 1};
        float cx = static_cast<float>(4 * n - 16);
        auto block =
            std::make_shared<terrainBlock>(scale, eng::Vec2{cx, 0}, n, h[0], h[1], h[2], h[3], h[4], lo, hi);
        int t = random.range(1, 5);
        int d = random.range(0, 4);
        float x = cx + static_cast<float>(d - 2);
        // The height is read before the next line moves block away.
        c.trees.push_back({t, x, block->getPosFunctions({x, 0}).y});
        c.blocks.push_back(std::move(block));
        last = h[4];
        if (inRun) {
            // Tested before the decrement: runLeft = 1 covers this block and one more.
            if (runLeft == 0) inRun = false;
            --runLeft;
        }
    }
    return c;
}
