#include "engine/fx/ParticleLook.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/ParticleSettings.h"
#include "engine/fx/ParticleSimulation.h"

namespace eng {

namespace {

/// The picture of one particle: a texture (nullptr: white), its uv rect and its width / height.
struct Picture {
    Texture* texture = nullptr;
    Vec4 uv{0, 0, 1, 1};
    float aspect = 1;
};

/// The particle's picture: its slot's sprite in the sprite mode (an empty slot: the look's sprite), else its
/// cell of the look's sprite sheet.
Picture pictureOf(const ParticleLook& look, const ParticleSimulation& sim, bool spriteMode,
                  const Particle& p) {
    const int tx = std::max(1, look.sheetTilesX), ty = std::max(1, look.sheetTilesY);
    const Sprite* sp = nullptr;
    if (spriteMode) sp = sim.sprite(p.frame).get();
    if (!sp) sp = look.sprite.get();
    Picture pic;
    if (!sp) return pic;
    pic.texture = sp->texture().get();
    pic.uv = sp->uv();
    Rect r = sp->rect();
    if (!spriteMode && tx * ty > 1) {
        int cell = ((p.frame % (tx * ty)) + tx * ty) % (tx * ty);
        int col = cell % tx, row = cell / tx;
        float du = (pic.uv.z - pic.uv.x) / static_cast<float>(tx);
        float dv = (pic.uv.w - pic.uv.y) / static_cast<float>(ty);
        float u0 = pic.uv.x + du * static_cast<float>(col);
        float v1 = pic.uv.w - dv * static_cast<float>(row);  // rows count from the top
        pic.uv = {u0, v1 - dv, u0 + du, v1};
        r.width /= static_cast<float>(tx);
        r.height /= static_cast<float>(ty);
    }
    if (r.width > 0 && r.height > 0) pic.aspect = r.width / r.height;
    return pic;
}

/// Where and how the quads of one emitter go.
struct Placement {
    const Mat4& emitterToWorld;
    bool local;  ///< positions in the emitter's space: through its transform, turned with it
    float turn;  ///< deg, the emitter's own rotation (local space only)
};

/// Adds the particle's quad, centred on it, turned by its rotation, its longer side its size.
void addQuad(DrawList& list, DrawState& st, const Particle& p, const Picture& pic, const Placement& at) {
    float size = std::abs(p.size);
    if (size <= 0) return;
    float hx = size / 2, hy = size / 2;
    if (pic.aspect > 1)
        hy /= pic.aspect;
    else
        hx *= pic.aspect;
    Vec3 c = at.local ? at.emitterToWorld.transformPoint(p.position) : p.position;
    Vec2 ux = Vec2{1, 0}.rotated(p.rotation + at.turn), uy{-ux.y, ux.x};
    const Vec2 corner[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    const Vec2 tex[4] = {
        {pic.uv.x, pic.uv.y}, {pic.uv.z, pic.uv.y}, {pic.uv.z, pic.uv.w}, {pic.uv.x, pic.uv.w}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 w = ux * corner[i].x + uy * corner[i].y;
        v[i] = {c.x + w.x, c.y + w.y,   c.z,         tex[i].x, tex[i].y, p.color.x, p.color.y, p.color.z,
                p.color.w, corner[i].x, corner[i].y, ux.x,     ux.y,     uy.x,      uy.y};
    }
    st.mainTexture = pic.texture;
    list.addQuad(st, v);
}

}  // namespace

int ParticleLook::gridCells() const {
    return std::max(1, sheetTilesX) * std::max(1, sheetTilesY);
}

void ParticleLook::drawParticles(DrawList& list, const ParticleSimulation& sim, const ParticleSettings& s,
                                 const Mat4& emitterToWorld) const {
    const std::vector<Particle>& particles = sim.particles();
    if (particles.empty()) return;
    const bool spriteMode = s.textureSheetMode == SheetMode::Sprites;
    auto picture = [&](const Particle& p) { return pictureOf(*this, sim, spriteMode, p); };

    // Local space: positions go through the object's transform and the quads turn with it.
    Placement at{emitterToWorld, s.simulationSpace == ParticleSpace::Local, 0};
    if (at.local) {
        Vec3 ax = emitterToWorld.transformVector({1, 0, 0});
        at.turn = std::atan2(ax.y, ax.x) * kRad2Deg;
    }

    DrawState st;
    st.shader = material ? material->shader().get() : nullptr;
    st.material = material.get();
    st.layer = sortingLayer;
    st.order = orderInLayer;
    st.z = emitterToWorld.m[14];

    // One pass per texture, in the order the textures first appear.
    Texture* groups[16];
    int groupCount = 0;
    bool more = false;
    for (const Particle& p : particles) {
        Texture* t = picture(p).texture;
        if (std::find(groups, groups + groupCount, t) != groups + groupCount) continue;
        if (groupCount == 16) {
            more = true;  // the rest are drawn in the last pass, texture by texture
            break;
        }
        groups[groupCount++] = t;
    }
    for (int g = 0; g < groupCount; ++g)
        for (const Particle& p : particles) {
            Picture pic = picture(p);
            if (pic.texture == groups[g]) addQuad(list, st, p, pic, at);
        }
    if (more)
        for (const Particle& p : particles) {
            Picture pic = picture(p);
            if (std::find(groups, groups + groupCount, pic.texture) == groups + groupCount)
                addQuad(list, st, p, pic, at);
        }
}

}  // namespace eng
