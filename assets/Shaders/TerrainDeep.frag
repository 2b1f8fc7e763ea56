#version 300 es
// The deep ground of a terrain piece (the terrain shader's variant "deep"): opaque ground below the reach
// of the grass strip, where Terrain.frag comes to the ground picture, darkened with depth, and nothing else.
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_block;
in vec2 v_world;
in float v_depth;  // block units below the edge
uniform sampler2D _Texture2DCenter;
uniform vec4 _Texture2DCenter_ST;
uniform float _Heightlevel;
uniform float _texHeight;
uniform float _BlockHeight;
out vec4 fragColor;

void main() {
    vec2 cuv = vec2(v_block.x * 0.25 + 0.5, (v_block.y - _Heightlevel) * 0.25);
    cuv = cuv * _Texture2DCenter_ST.xy + _Texture2DCenter_ST.zw;
    vec4 body = texture(_Texture2DCenter, cuv);
    float below = max(v_depth - _texHeight, 0.0);
    body.rgb *= 1.0 - 0.35 * clamp(below / max(4.0 * _BlockHeight, 1e-3), 0.0, 1.0);
    fragColor = vec4(body.rgb, 1.0) * v_color;
}
