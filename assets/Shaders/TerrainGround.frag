#version 300 es
// The solid ground of a terrain piece near its edge (the terrain shader's variant "ground"): Terrain.frag for
// ground that lies wholly below the edge and is opaque, so nothing is cut along the edge and nothing is
// thrown away; the grass strip's lower part still lies over it. The same sums in the same order as
// Terrain.frag, so the pixels are the same.
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_block;
in vec2 v_world;
in float v_depth;  // block units below the edge
uniform sampler2D _Texture2DUp;
uniform sampler2D _Texture2DCenter;
uniform vec4 _Texture2DCenter_ST;
uniform float _Heightlevel;
uniform float _Height;
uniform float _over;
uniform float _texHeight;
uniform float _BlockHeight;
out vec4 fragColor;

void main() {
    float depth = v_depth;
    float rise = max(_Height, 0.0);
    vec2 cuv = vec2(v_block.x * 0.25 + 0.5, (v_block.y - _Heightlevel) * 0.25);
    cuv = cuv * _Texture2DCenter_ST.xy + _Texture2DCenter_ST.zw;
    vec4 body = texture(_Texture2DCenter, cuv);
    float band = max(_texHeight + rise, 1e-3);
    float below = max(depth - _texHeight, 0.0);
    body.rgb *= 1.0 - 0.35 * clamp(below / max(4.0 * _BlockHeight, 1e-3), 0.0, 1.0);

    vec2 gsize = vec2(textureSize(_Texture2DUp, 0));
    float gwidth = band * gsize.x / max(gsize.y, 1.0);
    float s = (depth + rise) / band;
    vec4 grass = texture(_Texture2DUp, vec2(v_world.x / gwidth, 1.0 - clamp(s, 0.0, 1.0)));
    float soft = max(_over, 1e-3);
    float ga = grass.a * (1.0 - smoothstep(1.0 - soft, 1.0 + soft, s));
    float a = ga + body.a * (1.0 - ga);
    vec3 rgb = (grass.rgb * ga + body.rgb * body.a * (1.0 - ga)) / a;
    fragColor = vec4(rgb, a) * v_color;
}
