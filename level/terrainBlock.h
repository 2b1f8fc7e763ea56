#pragma once
// One 4-unit block of ground: five heights one unit apart, its place in the course and its collider polyline.
// The surface between two neighbouring points is the cubic whose inner control points sit at the middle x
// (the terrain shader draws the same curve). The record is built once and never changes afterwards.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class terrainBlock {
public:
    static constexpr int kColliderPoints = 17;

    eng::Vec2 point1, point2, point3, point4, point5;  ///< block coordinates: x = -2 .. 2, y the heights
    eng::Vec2 position;                                ///< world position of the block's centre
    eng::Vec2 Scale;                                   ///< tiling of the centre texture (x -1 mirrors it)
    /// The collider polyline in the piece's local space (a quarter of block coordinates); shared with the
    /// terrain pieces that show this block.
    std::shared_ptr<std::vector<eng::Vec2>> point;
    float minHeight = 0;  ///< lowest of the five heights, as given
    float maxHeight = 0;  ///< highest of the five heights, as given
    int number = 0;       ///< index in the course

    terrainBlock();
    terrainBlock(eng::Vec2 scale, eng::Vec2 pos, int numberT, float po1, float po2, float po3, float po4,
                 float po5, float minheight, float maxHeight);

    /// (pos.x, height of the curve at pos.x); (0, 0) outside the block's 4 units.
    eng::Vec2 getPosFunctions(eng::Vec2 pos) const;

    std::array<eng::Vec2, 5> points() const { return {point1, point2, point3, point4, point5}; }

    // --- the curve, shared with the terrain pieces ---------------------------------------------------
    /// Fills out (17 entries) with the sampled curve through p, scaled by 0.25.
    static void fillCollider(const std::array<eng::Vec2, 5>& p, std::vector<eng::Vec2>& out);
    /// The height at block x lx, with t the linear fraction across the segment (x(t) is not solved); ok
    /// is false when lx lies outside the five points.
    static float heightAt(const std::array<eng::Vec2, 5>& p, float lx, bool& ok);

private:
    void createCollider();
};
