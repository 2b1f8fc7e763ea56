/*
 * Implements the rotation, matrix and smoothing maths declared in the header. Angles come in and
 * go out in degrees, and those read back from a quaternion are wrapped to 0..360. Matrices are
 * column-major and act on column vectors, so the right-hand factor of a product applies first.
 * Quaternion rotation supplies the axes from which a transform matrix is built.
 */
#include "engine/core/Math.h"

#include <limits>

namespace eng {

// Each axis quaternion holds the sine and cosine of half the angle: z = 90 gives (0, 0, 0.707,
// 0.707). The x factor stands rightmost so that it turns the vector first.
Quat Quat::fromEuler(Vec3 deg) {
    auto axis = [](float a, int which) {
        float h = a * kDeg2Rad * 0.5f, s = std::sin(h), c = std::cos(h);
        Quat q{0, 0, 0, c};
        (which == 0 ? q.x : which == 1 ? q.y : q.z) = s;
        return q;
    };
    return axis(deg.z, 2) * axis(deg.y, 1) * axis(deg.x, 0);
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 here.
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; it and values just below it become
    // 0.
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}

Vec3 Quat::euler() const {
    // Rotation matrix of R = Rz * Ry * Rx, then the angles back out of it.
    float r20 = 2 * (x * z - w * y);
    // r20 is minus the sine of the y angle. Rounding can carry it slightly past 1, where asin
    // would give NaN.
    float ey = std::asin(std::clamp(-r20, -1.0f, 1.0f));
    // With y near 90 or -90 degrees, x and z turn about the same line and cannot be told apart. x
    // is then taken as 0 and eulerZ() carries the whole turn, so both must use the same 0.9999
    // limit.
    float ex = std::abs(r20) < 0.9999f ? std::atan2(2 * (y * z + w * x), 1 - 2 * (x * x + y * y)) : 0;
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), eulerZ()};
}

float Quat::eulerZ() const {
    float r20 = 2 * (x * z - w * y);
    float ez = std::abs(r20) < 0.9999f ? std::atan2(2 * (x * y + w * z), 1 - 2 * (y * y + z * z))
                                       : std::atan2(-2 * (x * y - w * z), 1 - 2 * (x * x + z * z));
    return wrap360(ez * kRad2Deg);
}

// Gives the same result as q * v * inverse(q) with two cross products. It holds only for a unit
// quaternion.
Vec3 Quat::rotate(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = q.cross(v) * 2.0f;
    return v + t * w + q.cross(t);
}

Mat4 Mat4::trs(Vec3 t, const Quat& r, Vec3 s) {
    Mat4 o;
    // The columns are the rotated unit axes, each stretched by its own scale, so a point is
    // scaled, then rotated, then moved.
    Vec3 cx = r.rotate({1, 0, 0}) * s.x, cy = r.rotate({0, 1, 0}) * s.y, cz = r.rotate({0, 0, 1}) * s.z;
    o.m[0] = cx.x, o.m[1] = cx.y, o.m[2] = cx.z, o.m[3] = 0;
    o.m[4] = cy.x, o.m[5] = cy.y, o.m[6] = cy.z, o.m[7] = 0;
    o.m[8] = cz.x, o.m[9] = cz.y, o.m[10] = cz.z, o.m[11] = 0;
    o.m[12] = t.x, o.m[13] = t.y, o.m[14] = t.z, o.m[15] = 1;
    return o;
}

// Maps l..r and b..t to -1..1, and z from -n to -f likewise. With l = 0 and r = 800, x = 400 lands
// on 0. Opposite bounds must differ, or the divisions are by zero.
Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + r] * o.m[c * 4 + k];
            out.m[c * 4 + r] = s;
        }
    return out;
}

// Takes w as 1 and does not divide by the resulting w, so it suits matrices whose last row is 0,
// 0, 0, 1.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation in m[12] to m[14], as a direction has no position.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv already holds the cofactors transposed, so its first row of entries times the first
    // column of a gives the determinant. A uniform scale of 2 has determinant 8 and inv[0] = 4,
    // giving 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 o;
    // A matrix with almost no volume yields the identity, not infinities.
    if (std::abs(det) < 1e-20f) return o;
    for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
    return o;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A cheap approximation of exp(-x): x = 0.2 gives about 0.819.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    if (maxSpeed >= 0) {
        float maxChange = maxSpeed * smoothTime;
        // Limiting the distance caps the speed; target is then moved to match, while original
        // keeps the real goal for the overshoot test.
        change = std::clamp(change, -maxChange, maxChange);
    }
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    // From 0 toward 10 at rest, with smoothTime 1 and dt 0.1, change is -10 and temp -2, so out is
    // about 0.17 and velocity about 3.28.
    float out = target + (change + temp) * e;
    // Never overshoot the goal.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        // out now equals the goal, so velocity becomes 0; the dt test avoids 0 / 0.
        velocity = dt > 0 ? (out - original) / dt : 0;
    }
    return out;
}

// The axes are independent: one can reach its goal and stop while the others still move.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace eng
