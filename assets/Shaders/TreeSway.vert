#version 300 es
// A tree that sways in the wind: vertices move along _direction, more the higher they are above the
// sprite's pivot (full sway at _maskY world units, growing with the square of the height below that, so the
// trunk bends), with a wave of _speed over time and _scale along x: the phase is the tree's own x, so every
// vertex of a tree, however its quad is cut, moves with the others. _strength is the size of the sway, _add
// the phase of a slower gust wave. A vertex moves at most one world unit either way (the shader's "reach"),
// so the renderer may leave out trees that stand farther than that outside the picture.
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in vec2 a_local;
in vec2 a_axisX;
in vec2 a_axisY;
uniform mat4 u_viewProj;
uniform vec4 _Time;
uniform float _speed;
uniform float _add;
uniform float _strength;
uniform float _scale;
uniform float _maskY;
uniform vec4 _direction;
out vec2 v_uv;
out vec4 v_color;
void main() {
    float height = a_local.y * length(a_axisY);
    float w = clamp(height / max(_maskY, 0.001), 0.0, 1.0);
    float originX = a_position.x - a_axisX.x * a_local.x - a_axisY.x * a_local.y;
    float wave = sin(_Time.y * _speed + originX * _scale) + 0.5 * sin(_Time.y * _speed * 0.5 + _add);
    vec2 offset = clamp(_direction.xy * (_strength * wave * w * w), vec2(-1.0), vec2(1.0));
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position.xy + offset, a_position.z, 1.0);
}
