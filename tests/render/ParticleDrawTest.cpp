// Particle systems and visual effects drawn offscreen: coloured quads where the particles are, nothing
// elsewhere, with the sprite of each particle's slot or grid cell, in world or local space.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "OffscreenShot.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/VisualEffect.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using eng::Color;
using eng::Vec3;
using test::Px;

// Each channel is rounded to the nearest byte, so 0.5 gives 127.5 and then 128. Channels must lie
// in 0..1: the cast to a byte does not clamp. The tests compare pixels for equality, so the
// rounding matters.
Px rgba(Color c) {
    auto b = [](float f) { return static_cast<uint8_t>(std::lround(f * 255)); };
    return {b(c.x), b(c.y), b(c.z), b(c.w)};
}

/// Particles that stay where they are born and live long: emit(n) puts them at the object's origin.
void stillParticles(eng::ParticleSettings& s, float size) {
    s.startSpeed = eng::MinMax::constant(0);
    s.startLifetime = eng::MinMax::constant(100);
    s.startSize = eng::MinMax::constant(size);
    s.gravityModifier = 0;
    s.shape = eng::ParticleShape::Point;
    // With no rate, births come from emit alone and a test knows its exact particle count. A
    // caller that wants a steady stream sets its own rate and shape after this call, as the visual
    // effect test does.
    s.rateOverTime = eng::MinMax::constant(0);
}

class Particles : public test::OffscreenShot {
protected:
    // The system comes back with nothing born yet, so a test can still set its space, sprites and
    // colour before the first emit.
    eng::ParticleSystem* system(const char* name, Vec3 pos, float size) {
        auto* n = e.scene().createNode(name);
        n->setPosition(pos);
        auto* ps = n->addComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        stillParticles(*ps, size);
        return ps;
    }
    // Every pixel that is not sky lies within half of size (plus a pixel) of one of the centres.
    int strayPixels(const std::vector<Vec3>& centres, float size) const {
        // Reads the last captured frame, so render() has to come first. Only every second pixel in
        // each direction is sampled, 320 x 180 of them; a stray dot one pixel wide can fall
        // between the samples.
        int stray = 0;
        for (int y = 0; y < 360; y += 2)
            for (int x = 0; x < 640; x += 2) {
                if (isSky(window->capturedPixel(x, y))) continue;
                // The half moves the sample to the pixel's centre, and 10 is the distance from the
                // camera at z -10 to the particles' plane at z 0.
                Vec3 w =
                    cam->screenToWorldPoint({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 10});
                bool near = false;
                // A square test per axis, as the quads are upright squares. For size 0.5 the limit
                // is 0.25 + 1.5 / 90, about 0.267 units from a centre.
                for (Vec3 c : centres)
                    near = near || (std::abs(w.x - c.x) <= size / 2 + 1.5f / kPxPerUnit &&
                                    std::abs(w.y - c.y) <= size / 2 + 1.5f / kPxPerUnit);
                stray += near ? 0 : 1;
            }
        return stray;
    }
};

TEST_F(Particles, WorldSpaceParticlesDrawWhereTheyWereBornInTheirOwnColours) {
    auto* ps = system("fx", {-1, 0, 0}, 0.5f);
    ps->startColor = eng::MinMaxColor::constant({1, 0, 0, 1});
    ps->emit(1);
    // Moved between the two births: the first particle has to keep both its place and its red
    // while the second is born here in blue.
    ps->node().setPosition({1, 0.5f, 0});
    ps->startColor = eng::MinMaxColor::constant({0, 0, 1, 1});
    ps->emit(1);
    ps->node().setPosition({0, -1, 0});  // the emitter moves on; its particles stay
    render();
    EXPECT_EQ(at({-1, 0, 0}), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at({-1.2f, 0.2f, 0}), (Px{255, 0, 0, 255}));  // inside the 0.5 square
    EXPECT_TRUE(isSky(at({-1.3f, 0, 0})));                  // just outside it
    EXPECT_TRUE(isSky(at({-1, 0.3f, 0})));
    EXPECT_EQ(at({1, 0.5f, 0}), (Px{0, 0, 255, 255}));
    EXPECT_TRUE(isSky(at({0, -1, 0})));  // nothing at the emitter itself
    EXPECT_EQ(strayPixels({{-1, 0, 0}, {1, 0.5f, 0}}, 0.5f), 0);
    EXPECT_EQ(renderer->quads(), 2);
}

TEST_F(Particles, LocalSpaceParticlesMoveAndTurnWithTheEmitterWorldSpaceOnesDoNot) {
    // A 2:1 picture: the quad is 1 unit wide and 0.5 high before any turn.
    auto wide = eng::Sprite::create(eng::Texture::solid(16, 8, {1, 1, 0, 1}), {0.5f, 0.5f}, 16);
    // The particle is born at the emitter's origin, so in local space it ends up at the emitter's
    // new place, turned with it; in world space it keeps its birthplace and its level long side.
    struct Case {
        eng::ParticleSpace space;
        Vec3 drawnAt;
        bool upright;  // the long side along y after the emitter turned by 90 degrees
    } cases[] = {{eng::ParticleSpace::Local, {1, 1, 0}, true},
                 {eng::ParticleSpace::World, {-1, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space == eng::ParticleSpace::Local ? "local" : "world");
        auto* ps = system("fx", {-1, 0, 0}, 1);
        ps->simulationSpace = c.space;
        ps->sprite = wide;
        ps->emit(1);
        ps->node().setPosition({1, 1, 0});
        ps->node().setEulerAngles({0, 0, 90});
        render();
        EXPECT_EQ(at(c.drawnAt), (Px{255, 255, 0, 255}));
        // 0.4 lies between the half height of 0.25 and the half width of 0.5, so just one of the
        // two probes hits the quad, and which one tells how it is turned.
        Px alongY = at(c.drawnAt + Vec3{0, 0.4f, 0}), alongX = at(c.drawnAt + Vec3{0.4f, 0, 0});
        EXPECT_EQ(isSky(alongY), !c.upright);
        EXPECT_EQ(isSky(alongX), c.upright);
        // Removed at once, so the next case starts without this one's particle; ps must not be
        // used after this.
        e.scene().destroyImmediate(&ps->node());
    }
}

TEST_F(Particles, SpriteModeDrawsEachParticleWithItsSlotSpriteOneDrawCallPerTexture) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    auto* ps = system("leaves", {0, 0, 0}, 0.3f);
    ps->textureSheetMode = eng::SheetMode::Sprites;
    ps->randomStartFrame = true;
    // Each slot gets a texture of its own, which is what ties the number of draw calls to the
    // number of slots used.
    for (int k = 0; k < 3; ++k) ps->setSprite(k, eng::Sprite::create(eng::Texture::solid(8, 8, colours[k])));
    std::vector<Vec3> spots;
    for (int i = 0; i < 15; ++i) {
        // Eight to a row: i = 9 is column 1 of row 1, at (-2, 0.2). The steps of 0.8 and 1.2
        // exceed the size of 0.3, so no particle covers another's centre.
        Vec3 p{-2.8f + 0.8f * static_cast<float>(i % 8), -1 + 1.2f * static_cast<float>(i / 8), 0};
        ps->node().setPosition(p);
        ps->emit(1);
        spots.push_back(p);
    }
    // Were the living particles to take on this half transparency, the sky would show through and
    // the exact colours below would fail.
    ps->startColor = eng::MinMaxColor::constant({1, 1, 1, 0.5f});  // later births only
    render();
    ASSERT_EQ(ps->particles().size(), 15u);
    std::set<int> used;
    // Relies on the particles being listed in order of birth, so that particle i is the one born
    // at spots[i]. Its slot is random and therefore read back, not assumed.
    for (size_t i = 0; i < spots.size(); ++i) {
        int frame = ps->particles()[i].frame;
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, 3);
        used.insert(frame);
        EXPECT_EQ(at(spots[i]), rgba(colours[frame])) << "particle " << i << " slot " << frame;
    }
    // With a single slot in use, the draw call count below would show nothing about grouping by
    // texture.
    EXPECT_GT(used.size(), 1u);
    EXPECT_EQ(renderer->drawCalls(), static_cast<int>(used.size()));
    EXPECT_EQ(strayPixels(spots, 0.3f), 0);
}

TEST_F(Particles, GridModeCutsTheSpriteIntoCellsFromTheTopLeft) {
    // A 2 x 2 sheet: red, green on the top row; blue, white below (rows from the top).
    std::vector<uint8_t> px(4 * 4 * 4);
    // Indexed as row * 2 + column: pixel (3, 0) falls in cell 1, green, and pixel (1, 2) in cell
    // 2, blue.
    const Px cell[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 4; ++k)
                px[static_cast<size_t>((y * 4 + x) * 4 + k)] =
                    cell[(y / 2) * 2 + x / 2][static_cast<size_t>(k)];
    auto tex = eng::Texture::fromPixels(4, 4, px);
    // Nearest sampling keeps neighbouring cells from mixing, so each quad is one pure colour.
    tex->setFilter(false);
    auto* ps = system("sheet", {0, 0, 0}, 0.4f);
    ps->sprite = eng::Sprite::create(tex);
    ps->sheetTilesX = ps->sheetTilesY = 2;
    ps->randomStartFrame = true;
    e.frame(0);  // the sheet's cell count reaches the simulation
    std::vector<Vec3> spots;
    for (int i = 0; i < 12; ++i) {
        Vec3 p{-2.5f + 0.9f * static_cast<float>(i % 6), -0.6f + 1.2f * static_cast<float>(i / 6), 0};
        ps->node().setPosition(p);
        ps->emit(1);
        spots.push_back(p);
    }
    render();
    std::set<int> used;
    for (size_t i = 0; i < spots.size(); ++i) {
        int frame = ps->particles()[i].frame;
        used.insert(frame);
        EXPECT_EQ(at(spots[i]), cell[frame]) << "particle " << i << " cell " << frame;
    }
    // Three different cells of a 2 x 2 sheet always span both rows and both columns, so a swapped
    // or flipped axis would show.
    EXPECT_GT(used.size(), 2u);
    // All cells share one texture, so unlike the slot sprites they need no separate draw calls.
    EXPECT_EQ(renderer->drawCalls(), 1);
}

TEST_F(Particles, VisualEffectDrawsItsParameterColourInItsSortingLayer) {
    auto* ground = e.scene().createNode("ground");
    auto* sr = ground->addComponent<eng::SpriteRenderer>();
    sr->sprite =
        eng::Sprite::create(eng::Texture::solid(8, 8, {0.5f, 0.5f, 0.5f, 1}), {0.5f, 0.5f}, 2);  // 4 x 4
    auto* n = e.scene().createNode("splash");
    n->setPosition({0, -0.5f, 0});
    auto* fx = n->addComponent<eng::VisualEffect>();
    stillParticles(fx->particles, 0.2f);
    fx->particles.shape = eng::ParticleShape::Box;
    fx->particles.boxSize = {3, 1.5f, 0};
    fx->particles.rateOverTime = eng::MinMax::constant(300);
    // Red is only the value to be overridden: the binding feeds "Color" into startColor, and a
    // particle still born red would make the green count fall short.
    fx->particles.startColor = eng::MinMaxColor::constant({1, 0, 0, 1});
    fx->bindings.push_back({"Color", "startColor", 1, 0});
    fx->setVector4("Color", {0, 1, 0, 1});
    fx->sortingLayer = 1;
    // Nothing is emitted by hand here; these frames let the rate fill the box.
    for (int i = 0; i < 3; ++i) e.frame(0);
    render();
    // A reference to the effect's own list, so the loop after the second render sees the particles
    // as they are then.
    const auto& list = fx->particleList();
    ASSERT_GT(list.size(), 5u);
    int green = 0;
    for (const eng::Particle& p : list) green += at(p.position) == Px{0, 255, 0, 255} ? 1 : 0;
    EXPECT_EQ(green, static_cast<int>(list.size()));
    const Px grey = at({-1.8f, 1.8f, 0});  // the ground where no particle is
    EXPECT_FALSE(isSky(grey));
    // Equal red and green mark the grey without fixing its exact byte; the sky's two differ.
    EXPECT_EQ(grey[0], grey[1]);

    fx->sortingLayer = -1;  // now under the ground: hidden
    render();
    for (const eng::Particle& p : list) EXPECT_EQ(at(p.position), grey);
}

}  // namespace
