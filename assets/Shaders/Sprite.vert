#version 300 es
// Sprites, UI images and text: the quad as the renderer placed it.
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
