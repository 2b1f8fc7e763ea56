#version 300 es
// The ground of a terrain piece: solid below the curve through the five control points, nothing above.
// Each segment between neighbouring points is the cubic whose inner control points sit at the segment's
// middle x, at heights y0 +- q and y1 -+ q with q = (y0 - y1)^2 / 4 (the same curve as the collider). The
// curve's x(t) is solved for the pixel's x in closed form, so the edge follows the collider exactly.
//   _Texture2DUp      grass strip along the edge: from _texHeight below it to _Height above it (blades)
//   _Texture2DCenter  ground body, tiled by _Texture2DCenter_ST over the block (x) and per 4 units (y),
//                     shifted down by _Heightlevel
//   _over             softness of the grass-to-ground transition (fraction of the strip)
//   _BlockHeight      the body darkens over 4 x _BlockHeight units below the strip
//   _MinHeight / _MaxHeight  the block's height range (the vertex shader sizes the quad with it)
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_block;
in vec2 v_world;
uniform vec4 _point1;
uniform vec4 _point2;
uniform vec4 _point3;
uniform vec4 _point4;
uniform vec4 _point5;
uniform sampler2D _Texture2DUp;
uniform sampler2D _Texture2DCenter;
uniform vec4 _Texture2DCenter_ST;
uniform float _Heightlevel;
uniform float _Height;
uniform float _over;
uniform float _texHeight;
uniform float _BlockHeight;
out vec4 fragColor;

float cbrt(float v) { return sign(v) * pow(abs(v), 1.0 / 3.0); }

// Height of the segment a-b at x (x between a.x and b.x).
float segmentHeight(vec2 a, vec2 b, float x) {
    float u = clamp((x - a.x) / max(b.x - a.x, 1e-6), 0.0, 1.0);
    // x(t) = x0 + (x1 - x0) (t^3 - 1.5 t^2 + 1.5 t); with t = s + 0.5: s^3 + 0.75 s + (0.5 - u) = 0.
    float r = (u - 0.5) * 0.5;
    float root = sqrt(r * r + 1.0 / 64.0);
    float t = clamp(cbrt(r + root) + cbrt(r - root) + 0.5, 0.0, 1.0);
    float d = abs(a.y - b.y);
    float q = d > 0.0 ? d / (4.0 / d) : 0.0;
    float c1 = a.y > b.y ? a.y - q : a.y + q;
    float c2 = a.y > b.y ? b.y + q : b.y - q;
    float m = 1.0 - t;
    return m * m * m * a.y + 3.0 * t * m * m * c1 + 3.0 * t * t * m * c2 + t * t * t * b.y;
}

float surface(float x) {
    if (x <= _point2.x) return segmentHeight(_point1.xy, _point2.xy, x);
    if (x <= _point3.x) return segmentHeight(_point2.xy, _point3.xy, x);
    if (x <= _point4.x) return segmentHeight(_point3.xy, _point4.xy, x);
    return segmentHeight(_point4.xy, _point5.xy, x);
}

void main() {
    float top = surface(v_block.x);
    float depth = top - v_block.y;  // > 0 below the edge
    float rise = max(_Height, 0.0);
    if (depth < -rise) discard;
    float edge = max(fwidth(v_block.y), 1e-6);
    float cover = clamp(depth / edge + 0.5, 0.0, 1.0);  // the solid ground, cut exactly along the curve

    vec2 cuv = vec2(v_block.x * 0.25 + 0.5, (v_block.y - _Heightlevel) * 0.25);
    cuv = cuv * _Texture2DCenter_ST.xy + _Texture2DCenter_ST.zw;
    vec4 body = texture(_Texture2DCenter, cuv);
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
