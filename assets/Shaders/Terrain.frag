#version 300 es
// The ground of a terrain piece: solid below its edge, grass blades just above it, nothing higher.
//   _Texture2DUp      grass strip along the edge: from _texHeight below it to _Height above it (blades)
//   _Texture2DCenter  ground body, tiled by _Texture2DCenter_ST over the block (x) and per 4 units (y),
//                     shifted down by _Heightlevel
//   _over             softness of the grass-to-ground transition (fraction of the strip)
//   _BlockHeight      the body darkens over 4 x _BlockHeight units below the strip
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_block;
in vec2 v_world;
in float v_depth;  // block units below the edge (negative above it)
uniform sampler2D _Texture2DUp;
uniform sampler2D _Texture2DCenter;
uniform vec4 _Texture2DCenter_ST;
uniform float _Heightlevel;
uniform float _Height;
uniform float _over;
uniform float _texHeight;
uniform float _BlockHeight;
uniform sampler2D _edgeTexL;  // the left neighbour's ground, where it differs (_edgeL 1)
uniform sampler2D _edgeTexR;  // the right neighbour's ground, where it differs (_edgeR 1)
uniform float _edgeL;
uniform float _edgeR;
out vec4 fragColor;

// Where two grounds meet at a piece's edge (mud beside firm ground) each runs into the other over a ragged
// line that wanders with depth, like a puddle's edge. The line is a function of world position and the two
// pieces' shares add up to one, so both sides of the boundary draw the same edge.
float ragged(float y, float boundary) {
    float k = boundary * 0.37;
    return 0.32 * sin(y * 2.1 + k) + 0.16 * sin(y * 5.3 + k * 2.3) + 0.08 * sin(y * 11.7 + k * 3.1);
}

vec4 groundBody(vec2 cuv) {
    const float half_width = 0.45;  // units on each side of the ragged line
    const float reach = 1.05;       // units from the edge the blend can reach (line's wander + half width)
    vec2 gx = dFdx(cuv), gy = dFdy(cuv);
    vec4 body = textureGrad(_Texture2DCenter, cuv, gx, gy);
    if (_edgeL > 0.5 && v_block.x < -2.0 + reach) {
        float boundary = floor(v_world.x - v_block.x - 2.0 + 0.5);
        float own = smoothstep(-half_width, half_width, v_block.x + 2.0 - ragged(v_world.y, boundary));
        body = mix(textureGrad(_edgeTexL, cuv, gx, gy), body, own);
    }
    if (_edgeR > 0.5 && v_block.x > 2.0 - reach) {
        float boundary = floor(v_world.x - v_block.x + 2.0 + 0.5);
        float own = smoothstep(-half_width, half_width, 2.0 - v_block.x + ragged(v_world.y, boundary));
        body = mix(textureGrad(_edgeTexR, cuv, gx, gy), body, own);
    }
    return body;
}

void main() {
    float depth = v_depth;
    float rise = max(_Height, 0.0);
    if (depth < -rise) discard;
    float edge = max(fwidth(depth), 1e-6);
    float cover = clamp(depth / edge + 0.5, 0.0, 1.0);  // the solid ground, cut along the edge

    vec2 cuv = vec2(v_block.x * 0.25 + 0.5, (v_block.y - _Heightlevel) * 0.25);
    cuv = cuv * _Texture2DCenter_ST.xy + _Texture2DCenter_ST.zw;
    vec4 body = groundBody(cuv);
    float band = max(_texHeight + rise, 1e-3);
    float below = max(depth - _texHeight, 0.0);
    body.rgb *= 1.0 - 0.35 * clamp(below / max(4.0 * _BlockHeight, 1e-3), 0.0, 1.0);

    // The grass strip reaches from _texHeight below the edge to _Height above it (its blades).
    vec2 gsize = vec2(textureSize(_Texture2DUp, 0));
    float gwidth = band * gsize.x / max(gsize.y, 1.0);
    float s = (depth + rise) / band;  // 0 at the strip's top, 1 at its bottom
    vec4 grass = texture(_Texture2DUp, vec2(v_world.x / gwidth, 1.0 - clamp(s, 0.0, 1.0)));
    float soft = max(_over, 1e-3);
    float ga = grass.a * (1.0 - smoothstep(1.0 - soft, 1.0 + soft, s));
    float a = ga + cover * body.a * (1.0 - ga);
    if (a <= 0.0) discard;
    vec3 rgb = (grass.rgb * ga + body.rgb * cover * body.a * (1.0 - ga)) / a;
    fragColor = vec4(rgb, a) * v_color;
}
