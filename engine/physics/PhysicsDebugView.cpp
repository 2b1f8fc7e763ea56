/*
 * Draws the physics world's strokes as screen-space quads of constant pixel width. Each frame the
 * strokes are fetched in metres, a camera or a fitted frame gives the clip matrix, toPx turns
 * points into pixels and stroke widens each line into a quad. The finished list goes to the
 * renderer in one call.
 */
#include "engine/physics/PhysicsDebugView.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace eng {

void PhysicsDebugView::render(Engine& engine) {
    // Cleared before the early returns, so lineCount() is 0 when there is no renderer or world.
    lines_.clear();
    auto* renderer = engine.module<Renderer>();
    auto* world = engine.scene().findExtension<PhysicsWorld>();
    if (!renderer || !world) return;
    world->debugLines(lines_);
    if (lines_.empty()) return;
    Camera* cam = Camera::main(engine.scene());
    if (!cam && !Camera::all(engine.scene()).empty()) cam = Camera::all(engine.scene()).front();
    float w = static_cast<float>(cam ? cam->pixelWidth() : engine.screen().width());
    float h = static_cast<float>(cam ? cam->pixelHeight() : engine.screen().height());
    Mat4 toClip;
    if (cam) {
        toClip = cam->viewProjection();
    } else {
        // A scene without a camera (the physics rigs): frame everything the world holds.
        Vec2 lo = lines_[0].a, hi = lo;
        for (const DebugLine2D& l : lines_)
            for (Vec2 p : {l.a, l.b}) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        Vec2 mid = (lo + hi) * 0.5f;
        // 0.55 of the extent leaves a 10% margin, and h / w converts the width into height units.
        // A world of 40 by 10 m on 1600 by 900 px gives halfH 12.375 and halfW 22; the floor of 1
        // m keeps a single point from causing a division by zero.
        float halfH = std::max({(hi.y - lo.y) * 0.55f, (hi.x - lo.x) * 0.55f * h / w, 1.0f});
        float halfW = halfH * w / h;
        toClip.m[0] = 1 / halfW;
        toClip.m[5] = 1 / halfH;
        toClip.m[12] = -mid.x / halfW;
        toClip.m[13] = -mid.y / halfH;
    }
    auto toPx = [&](Vec2 p) {
        Vec3 c = toClip.transformPoint({p.x, p.y, 0});
        return Vec2{(c.x + 1) * 0.5f * w, (c.y + 1) * 0.5f * h};
    };
    list_.clear();
    DrawState state;
    state.pass = 2;
    float half = lineWidth * 0.5f;
    auto stroke = [&](Vec2 a, Vec2 b, Color c) {
        Vec2 d = b - a;
        // Ends less than 0.001 px apart have no usable direction; taking +x turns them into a
        // square dot of lineWidth.
        d = d.length() < 1e-3f ? Vec2{1, 0} : d.normalized();
        Vec2 n{-d.y * half, d.x * half};
        a = a - d * half;  // square caps close the corners of outlines
        b = b + d * half;
        Vec2 p[4] = {a - n, b - n, b + n, a + n};
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, 0, 0, 0, c.x, c.y, c.z, c.w, 0, 0, 1, 0, 0, 1};
        list_.addQuad(state, v);
    };
    for (const DebugLine2D& l : lines_) {
        Vec2 a = toPx(l.a), b = toPx(l.b);
        if (l.kind != DebugLine2D::Kind::Contact) {
            stroke(a, b, l.color);
            continue;
        }
        // Contacts keep their size on screen: a cross on the point and a short stroke along the normal.
        Vec2 d = (b - a).length() > 1e-3f ? (b - a).normalized() : Vec2{0, 1};
        // Pixels, not metres: at the default width of 2 the cross reaches 8 px to each side,
        // before the caps.
        float r = 4 * lineWidth;
        stroke(a - Vec2{r, r}, a + Vec2{r, r}, l.color);
        stroke(a - Vec2{r, -r}, a + Vec2{r, -r}, l.color);
        stroke(a, a + d * (6 * lineWidth), Color{1, 0.9f, 0.2f, 1});
    }
    renderer->drawScreen(engine, list_);
}

}  // namespace eng
