#version 300 es
// A terrain piece. Block coordinates are four times the piece's local units (its five control points
// _point1.._point5 lie at block x -2..2). The quad is stretched vertically from far below the lowest point
// to above the highest reach of the curve, so the fragment shader can cut the top edge along the curve.
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in vec2 a_local;
in vec2 a_axisY;
uniform mat4 u_viewProj;
uniform vec4 _point1;
uniform vec4 _point2;
uniform vec4 _point3;
uniform vec4 _point4;
uniform vec4 _point5;
uniform float _MinHeight;
uniform float _MaxHeight;
uniform float _Height;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_block;
out vec2 v_world;
const float kDepth = 60.0;  // block units of ground drawn below the lowest point
void main() {
    float p[5] = float[5](_point1.y, _point2.y, _point3.y, _point4.y, _point5.y);
    float top = max(p[0], _MaxHeight);
    float bottom = min(p[0], _MinHeight);
    for (int i = 1; i < 5; ++i) {
        float d = p[i] - p[i - 1];
        // The curve stays inside its control points, which reach d * d / 4 past the segment's ends.
        top = max(top, max(p[i], p[i - 1]) + d * d * 0.25);
        bottom = min(bottom, min(p[i], p[i - 1]) - d * d * 0.25);
    }
    float localY = (a_local.y > 0.0 ? top + 0.5 + max(_Height, 0.0) : bottom - kDepth) * 0.25;
    vec2 world = a_position.xy + a_axisY * (localY - a_local.y);
    v_uv = a_uv;
    v_color = a_color;
    v_block = vec2(a_local.x, localY) * 4.0;
    v_world = world;
    gl_Position = u_viewProj * vec4(world, a_position.z, 1.0);
}
