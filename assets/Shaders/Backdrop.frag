#version 300 es
// A backdrop layer: its texture scrolled by _Vector2 (x sideways, y up), repeating in both directions.
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _Texture2D;
uniform vec4 _Vector2;
out vec4 fragColor;
void main() {
    fragColor = texture(_Texture2D, v_uv + _Vector2.xy) * v_color;
}
