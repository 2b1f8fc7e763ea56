/*
 * Turns five heights one unit apart into a smooth ground curve. The full constructor samples that
 * curve into the shared collider polyline; height queries start again from the five points and
 * never read the polyline.
 */
#include "level/terrainBlock.h"

#include "level/TerrainCurve.h"

terrainBlock::terrainBlock() : point(std::make_shared<std::vector<eng::Vec2>>(kColliderPoints)) {}

terrainBlock::terrainBlock(eng::Vec2 scale, eng::Vec2 pos, int numberT, float po1, float po2, float po3,
                           float po4, float po5, float minheight, float maxheight)
    : point1(-2, po1),
      point2(-1, po2),
      point3(0, po3),
      point4(1, po4),
      point5(2, po5),
      position(pos),
      Scale(scale),
      point(std::make_shared<std::vector<eng::Vec2>>(kColliderPoints)),
      number(numberT) {
    createCollider();
    minHeight = minheight;
    maxHeight = maxheight;
}

void terrainBlock::createCollider() {
    fillCollider(points(), *point);
}

eng::Vec2 terrainBlock::getPosFunctions(eng::Vec2 pos) const {
    bool ok = false;
    float y = heightAt(points(), pos.x - position.x, ok);
    return ok ? eng::Vec2{pos.x, y} : eng::Vec2{};
}

void terrainBlock::fillCollider(const std::array<eng::Vec2, 5>& p, std::vector<eng::Vec2>& out) {
    out.resize(kColliderPoints);
    static constexpr float kT[] = {0.25f, 0.5f, 0.75f, 1.0f};
    size_t n = 0;
    out[n++] = p[0] * 0.25f;
    // One start point plus four segments of four samples fills the 17 entries. t begins at 0.25
    // because t = 0 would repeat the point already written.
    for (size_t k = 0; k < 4; ++k)
        for (float t : kT) out[n++] = terrain::segmentPoint(p[k], p[k + 1], t) * 0.25f;
}

float terrainBlock::heightAt(const std::array<eng::Vec2, 5>& p, float lx, bool& ok) {
    for (size_t k = 0; k < 4; ++k) {
        eng::Vec2 a = p[k], b = p[k + 1];
        // A point shared by two segments is answered by the left one, where t = 1 leaves just b.y.
        if (a.x <= lx && lx <= b.x) {
            float t = (lx - a.x) / (b.x - a.x);
            eng::Vec2 c = terrain::innerHeights(a, b);
            float m = 1 - t;
            ok = true;
            // c carries the two inner heights, not a position: at t = 0.5 the weights are 1/8,
            // 3/8, 3/8 and 1/8.
            return m * m * m * a.y + 3 * t * m * m * c.x + 3 * t * t * m * c.y + t * t * t * b.y;
        }
    }
    ok = false;
    return 0;
}
