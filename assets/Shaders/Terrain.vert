#version 300 es
// A terrain piece, drawn as the quads TerrainShape makes: block coordinates are four times the piece's local
// units (its five control points _point1.._point5 lie at block x -2..2). Each vertex carries how far it lies
// below the curve (negative above it); between the columns' corners that distance runs linearly, so the
// fragment shader's edge is the collider's line.
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in vec2 a_local;
uniform mat4 u_viewProj;
uniform vec4 _point1;
uniform vec4 _point2;
uniform vec4 _point3;
uniform vec4 _point4;
uniform vec4 _point5;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_block;
out vec2 v_world;
out float v_depth;

float cbrt(float v) { return sign(v) * pow(abs(v), 1.0 / 3.0); }

// Height of the segment a-b at x. Each segment between neighbouring points is the cubic whose inner control
// points sit at the segment's middle x, at heights y0 +- q and y1 -+ q with q = (y0 - y1)^2 / 4 (the same
// curve as the collider); x(t) is solved in closed form.
float segmentHeight(vec2 a, vec2 b, float x) {
    float u = clamp((x - a.x) / max(b.x - a.x, 1e-6), 0.0, 1.0);
    // x(t) = x0 + (x1 - x0) (t^3 - 1.5 t^2 + 1.5 t); with t = s + 0.5: s^3 + 0.75 s + (0.5 - u) = 0.
    float r = (u - 0.5) * 0.5;
    float root = sqrt(r * r + 1.0 / 64.0);
    float t = clamp(cbrt(r + root) + cbrt(r - root) + 0.5, 0.0, 1.0);
    float d = abs(a.y - b.y);
    float q = d > 0.0 ? d / (4.0 / d) : 0.0;
    float c1 = a.y > b.y ? a.y - q : a.y + q;
    float c2 = a.y > b.y ? b.y + q : b.y - q;
    float m = 1.0 - t;
    return m * m * m * a.y + 3.0 * t * m * m * c1 + 3.0 * t * t * m * c2 + t * t * t * b.y;
}

float surface(float x) {
    if (x <= _point2.x) return segmentHeight(_point1.xy, _point2.xy, x);
    if (x <= _point3.x) return segmentHeight(_point2.xy, _point3.xy, x);
    if (x <= _point4.x) return segmentHeight(_point3.xy, _point4.xy, x);
    return segmentHeight(_point4.xy, _point5.xy, x);
}

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_block = a_local * 4.0;
    v_world = a_position.xy;
    v_depth = surface(v_block.x) - v_block.y;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
