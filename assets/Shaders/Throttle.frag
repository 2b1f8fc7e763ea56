#version 300 es
// The throttle gauge: the bar picture filled from the left; _offset 0 is closed, 0.6 fully open.
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform float _offset;
out vec4 fragColor;
void main() {
    float fill = clamp(_offset / 0.6, 0.0, 1.0);
    vec4 c = texture(_MainTex, v_uv) * v_color;
    float lit = step(v_uv.x, fill) * step(0.0001, fill);
    // The unfilled part stays faintly visible as the empty track.
    fragColor = vec4(c.rgb * mix(0.3, 1.0, lit), c.a * mix(0.35, 1.0, lit));
}
