#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _Texture2D;
out vec4 fragColor;
void main() {
    fragColor = texture(_Texture2D, v_uv) * v_color;
}
