// Where mud meets firm ground at a piece boundary, the two grounds run into each other over a ragged edge,
// the same seen from both pieces: no straight seam, pure colours a little way off the boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "OffscreenShot.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "level/Terrains.h"

namespace {

using eng::Vec3;
using test::Px;

class MudEdge : public test::OffscreenShot {
protected:
    /// A flat piece at x (block units are world units), its ground a plain colour, its surface at y 1.5.
    Terrains* piece(const char* name, float x, eng::Color ground) {
        auto* n = e.scene().createNode(name);
        n->setPosition({x, 0, 0});
        n->setLocalScale({4, 4, 1});
        auto* r = n->addComponent<eng::SpriteRenderer>();
        r->sharedMaterial = e.assets().load<eng::Material>("Materials/Terrain");
        auto* t = n->addComponent<Terrains>();
        t->point1 = {-2, 1.5f}, t->point2 = {-1, 1.5f}, t->point3 = {0, 1.5f}, t->point4 = {1, 1.5f};
        t->point5 = {2, 1.5f};
        t->TexHeight = 0;
        t->Height = 0;
        t->texture2DL = eng::Texture::white();
        t->texture2DC = eng::Texture::solid(8, 8, ground);
        t->UpdataCollider();
        return t;
    }
    static int diff(Px a, Px b) {
        int d = 0;
        for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
        return d;
    }
};

}  // namespace

TEST_F(MudEdge, MudAndGroundRunIntoEachOtherOverARaggedEdge) {
    Terrains* ground = piece("terrain_0", -2, {1, 0, 0, 1});  // red ground left of x 0
    Terrains* mud = piece("terrain_1", 2, {0, 0, 1, 1});      // blue mud right of it
    Terrains::blendEdge(*ground, *mud);
    EXPECT_EQ(ground->edgeTexture(1), mud->texture2DC);
    EXPECT_EQ(mud->edgeTexture(0), ground->texture2DC);
    EXPECT_FALSE(ground->edgeTexture(0));
    render();

    const float px = 1.0f / 90;  // world units per pixel
    float lineMin = 1e9f, lineMax = -1e9f;
    int seams = 0, rows = 0;
    for (float y = -1.8f; y < 1.2f; y += 0.1f, ++rows) {
        // Off the boundary each ground is itself alone (darker the deeper it lies).
        Px left = at({-1.5f, y, 0}), right = at({1.5f, y, 0});
        EXPECT_TRUE(left[0] > 150 && left[2] == 0) << "y " << y;
        EXPECT_TRUE(right[2] > 150 && right[0] == 0) << "y " << y;
        // Across the boundary the colour runs on: the two pieces' pixels next to it match.
        if (diff(at({-1.5f * px, y, 0}), at({1.5f * px, y, 0})) > 24) ++seams;
        // Where on this row the ground gives way to the mud (the first pixel more blue than red).
        for (float x = -1.1f; x < 1.1f; x += px)
            if (at({x, y, 0})[2] > at({x, y, 0})[0]) {
                lineMin = std::min(lineMin, x), lineMax = std::max(lineMax, x);
                break;
            }
    }
    EXPECT_EQ(seams, 0) << "a straight seam at the boundary on " << seams << " of " << rows << " rows";
    EXPECT_GT(lineMax - lineMin, 0.3f) << "the edge wanders with depth, as a puddle's does";
    EXPECT_LT(lineMax - lineMin, 2.0f);
}

TEST_F(MudEdge, PiecesOfTheSameGroundBlendNothing) {
    auto tex = eng::Texture::solid(8, 8, {1, 0, 0, 1});
    Terrains* a = piece("terrain_0", -2, {1, 0, 0, 1});
    Terrains* b = piece("terrain_1", 2, {1, 0, 0, 1});
    a->texture2DC = b->texture2DC = tex;
    Terrains::blendEdge(*a, *b);
    EXPECT_FALSE(a->edgeTexture(1));
    EXPECT_FALSE(b->edgeTexture(0));
}
