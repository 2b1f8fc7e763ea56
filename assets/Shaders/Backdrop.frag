#version 300 es
// A backdrop layer: its texture, repeating sideways, scrolled by _Vector2 (x sideways, y up), which the
// renderer adds to the quad's texture coordinates (the shader's coverage offset).
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _Texture2D;
out vec4 fragColor;
void main() {
    fragColor = texture(_Texture2D, v_uv) * v_color;
}
