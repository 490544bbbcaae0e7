#pragma once
// Row-vector arithmetic of the vertex stage's CPU references: 4 x 4 matrices stored row
// by row, points multiplied as (p, 1) x M, directions as the column product M x (d, 0).
#include <array>
#include <cmath>

namespace Vexo::rsp_math {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Mat4 = std::array<float, 16>; // row by row

inline Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline Vec4 rowTimes(const Vec4& v, const Mat4& m) {
    Vec4 r{};
    for (int c = 0; c < 4; c++) {
        r[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    }
    return r;
}

inline Vec3 matrixTimesDirection(const Mat4& m, const Vec3& d) {
    Vec3 r{};
    for (int row = 0; row < 3; row++) {
        r[row] = m[row * 4] * d[0] + m[row * 4 + 1] * d[1] + m[row * 4 + 2] * d[2];
    }
    return r;
}

inline float dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Vec3 normalizedIfLong(const Vec3& d) {
    const float length = std::sqrt(dot(d, d));
    return length > 0 ? Vec3{d[0] / length, d[1] / length, d[2] / length} : d;
}

} // namespace Vexo::rsp_math
