#include "engine/render/DrawList.h"

namespace eng {

void DrawList::corners(const Mat4& m, Rect r, Vec4 uv, Color c, Vertex (&out)[4]) {
    const Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    const Vec2 tex[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Vec3 ax = m.transformVector({1, 0, 0}), ay = m.transformVector({0, 1, 0});
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.transformPoint({local[i].x, local[i].y, 0});
        out[i] = {w.x, w.y,        w.z,        tex[i].x, tex[i].y, c.x,  c.y, c.z,
                  c.w, local[i].x, local[i].y, ax.x,     ax.y,     ay.x, ay.y};
    }
}

}  // namespace eng
