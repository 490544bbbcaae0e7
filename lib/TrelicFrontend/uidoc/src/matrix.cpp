/*
 * Builds, combines and inverts 2D transforms held in 4x4 matrices. Points are row vectors and the
 * translation sits in m[12] and m[13]. The builders start from the default matrix and set just the
 * entries that differ.
 */
#include "uidoc/matrix.h"

#include <cmath>

namespace uidoc {

Matrix4 Matrix4::translation(float x, float y) {
    Matrix4 t;
    t.m[12] = x;
    t.m[13] = y;
    return t;
}

Matrix4 Matrix4::scaling(float x, float y) {
    Matrix4 s;
    s.m[0] = x;
    s.m[5] = y;
    return s;
}

Matrix4 Matrix4::rotation(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 r;
    // (x, y) -> (x c - y s, x s + y c): with y down, positive turns clockwise.
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

bool Matrix4::is_identity() const { return *this == Matrix4{}; }

Vector2f Matrix4::apply(Vector2f p) const {
    const float x = p.x * m[0] + p.y * m[4] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + m[13];
    const float w = p.x * m[3] + p.y * m[7] + m[15];
    // A w of 0 returns the coordinates undivided instead of dividing by zero.
    if (w != 1.0f && w != 0.0f) {
        return {x / w, y / w};
    }
    return {x, y};
}

Matrix4 Matrix4::inverse_2d() const {
    const float det = m[0] * m[5] - m[1] * m[4];
    // A transform that flattens the plane has no inverse and yields the default matrix.
    if (det == 0.0f || !std::isfinite(det)) {
        return {};
    }
    Matrix4 inv;
    inv.m[0] = m[5] / det;
    inv.m[1] = -m[1] / det;
    inv.m[4] = -m[4] / det;
    inv.m[5] = m[0] / det;
    // Needs the inverted 2x2 part filled first: scale 2 with offset 10 gives 0.5 and -5, taking 12
    // back to 1.
    inv.m[12] = -(m[12] * inv.m[0] + m[13] * inv.m[4]);
    inv.m[13] = -(m[12] * inv.m[1] + m[13] * inv.m[5]);
    return inv;
}

// The left matrix acts first: scaling(2, 2) * translation(10, 0) takes x = 1 to 12, the reverse
// order to 22.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 c;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[4 * i + k] * b.m[4 * k + j];
            }
            c.m[4 * i + j] = sum;
        }
    }
    return c;
}

} // namespace uidoc
