/*
 * Supplies the matrix, projection and small vector arithmetic used for following transforms
 * between frames. Matrices are indexed by row and column and meant for row vectors: translation
 * sits in row 3, the projective terms in column 3, and in a product the left matrix applies first.
 * The functions keep no state of their own; nextRandom advances a state owned by its caller.
 * Several of them divide without testing the divisor, so their preconditions matter.
 */
#include "renderer/workloads/matrix_math.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vexo {

namespace {

float length3(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

// t is not clamped. At t = 0 the result is exactly a, while at t = 1 rounding can leave it
// slightly off b.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The smallest value the projection readers give, so that callers never divide by zero.
constexpr float MinNearPlane = 1e-5f;
constexpr float MinFarPlane = 1e-4f;
constexpr float MinFieldOfView = 0.01f;
constexpr float MixedProjectionEpsilon = 1e-6f;

} // namespace

float4x4 operator*(const float4x4& a, const float4x4& b) {
    float4x4 result;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            result[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
        }
    }
    return result;
}

// The matrix must be invertible: a determinant of zero makes the common factor infinite and fills
// the result with infinities or NaN.
float4x4 matrixInverse(const float4x4& m) {
    // Cofactors through the 2x2 minors of the top and bottom row pairs.
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const float inv = 1.0f / determinant;

    float4x4 r;
    r[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * inv;
    r[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * inv;
    r[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * inv;
    r[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * inv;
    r[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * inv;
    r[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * inv;
    r[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * inv;
    r[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * inv;
    r[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * inv;
    r[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * inv;
    r[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * inv;
    r[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * inv;
    r[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * inv;
    r[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * inv;
    r[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * inv;
    r[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * inv;
    return r;
}

float square(float x) {
    return x * x;
}

// Infinities do not count as NaN and pass this test.
bool matrixHasNaN(const float4x4& m) {
    for (const auto& row : m.m) {
        for (float value : row) {
            if (std::isnan(value)) {
                return true;
            }
        }
    }
    return false;
}

float4x4 matrixScale(float s) {
    return matrixScale(float3{s, s, s});
}

float4x4 matrixScale(const float3& v) {
    float4x4 m = float4x4::identity();
    m[0][0] = v.x;
    m[1][1] = v.y;
    m[2][2] = v.z;
    return m;
}

float4x4 matrixTranslation(const float3& v) {
    float4x4 m = float4x4::identity();
    m[3][0] = v.x;
    m[3][1] = v.y;
    m[3][2] = v.z;
    return m;
}

// The angle is in radians. The image of the y axis as a row vector is row 1, (0, c, -s), so a
// quarter turn takes y to -z. The Y and Z versions likewise take x to z and x to -y.
float3x3 matrixRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return float3x3{{float4{1.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, c, -s, 0.0f}, float4{0.0f, s, c, 0.0f}}};
}

float3x3 matrixRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return float3x3{{float4{c, 0.0f, s, 0.0f}, float4{0.0f, 1.0f, 0.0f, 0.0f}, float4{-s, 0.0f, c, 0.0f}}};
}

float3x3 matrixRotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return float3x3{{float4{c, -s, 0.0f, 0.0f}, float4{s, c, 0.0f, 0.0f}, float4{0.0f, 0.0f, 1.0f, 0.0f}}};
}

float3x3 upper3x3(const float4x4& m) {
    float3x3 result;
    for (size_t r = 0; r < 3; ++r) {
        result[r] = float4{m[r][0], m[r][1], m[r][2], 0.0f};
    }
    return result;
}

// Each row needs a non-zero length, as a zero row would become NaN.
float3x3 normalizeRows(const float3x3& m) {
    float3x3 result;
    for (size_t r = 0; r < 3; ++r) {
        const float length = length3(m[r].x, m[r].y, m[r].z);
        result[r] = float4{m[r].x / length, m[r].y / length, m[r].z / length, 0.0f};
    }
    return result;
}

float trace3x3(const float3x3& m) {
    return m[0].x + m[1].y + m[2].z;
}

// Sums the absolute differences of all 16 elements, so the identity against a uniform scale of 2
// gives 3.
float matrixDifference(const float4x4& a, const float4x4& b) {
    float sum = 0.0f;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            sum += std::fabs(a[r][c] - b[r][c]);
        }
    }
    return sum;
}

bool isAffine(const float4x4& m) {
    return m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

bool isIdentity(const float4x4& m) {
    return m == float4x4::identity();
}

// A plain perspective matrix has 0 in this corner and an affine one has 1. Anything clearly
// different from both, such as 0.5, counts as mixed.
bool isMixedProjection(const float4x4& m) {
    return std::fabs(m[3][3]) >= MixedProjectionEpsilon && std::fabs(1.0f - m[3][3]) >= MixedProjectionEpsilon;
}

float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t) {
    float4x4 result;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            result[r][c] = lerp(a[r][c], b[r][c], t);
        }
    }
    return result;
}

// Only the upper 3x3 is blended; the translation row and the last column come from b unchanged.
float4x4 lerpMatrixRows(const float4x4& a, const float4x4& b, float t) {
    float4x4 result = b;
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            result[r][c] = lerp(a[r][c], b[r][c], t);
        }
    }
    return result;
}

float4x4 lerpMatrixParts(const float4x4& a, const float4x4& b, bool translation, bool linear, bool projective,
                         float t) {
    // Starting from b means that a part whose flag is off takes the current frame's value. The
    // three parts do not overlap: 9 linear elements, 3 of translation and 4 in the last column.
    float4x4 result = b;
    if (linear) {
        for (size_t r = 0; r < 3; ++r) {
            for (size_t c = 0; c < 3; ++c) {
                result[r][c] = lerp(a[r][c], b[r][c], t);
            }
        }
    }
    if (translation) {
        for (size_t c = 0; c < 3; ++c) {
            result[3][c] = lerp(a[3][c], b[3][c], t);
        }
    }
    if (projective) {
        for (size_t r = 0; r < 4; ++r) {
            result[r][3] = lerp(a[r][3], b[r][3], t);
        }
    }
    return result;
}

// Undoes m = view * projection, assuming a view with unit-length axes and a centred perspective
// projection that has -1 in [2][3] and 0 in [3][3].
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection) {
    float4x4 v = float4x4::identity();
    float4x4 p = float4x4::identity();
    p[2][3] = -1.0f;
    p[3][3] = 0.0f;

    for (size_t i = 0; i < 4; ++i) {
        // With that -1, column 3 of the product is the view's z column negated, so z can be read
        // back first; the depth terms below depend on it.
        v[i][2] = -m[i][3];
    }
    // Row 0 of column 2 is the view's z term times p[2][2], and dividing by the same z term
    // isolates it. p[3][2] is then what remains of row 3.
    p[2][2] = m[0][2] / -m[0][3];
    p[3][2] = m[3][2] - p[2][2] * v[3][2];
    // The view's columns have unit length, so the length of a product column is the projection
    // scale. It is never negative, so a mirrored projection leaves its sign in the view.
    const float sx = length3(m[0][0], m[1][0], m[2][0]);
    const float sy = length3(m[0][1], m[1][1], m[2][1]);
    p[0][0] = sx;
    p[1][1] = sy;
    for (size_t i = 0; i < 4; ++i) {
        v[i][0] = m[i][0] / sx;
        v[i][1] = m[i][1] / sy;
    }

    // Happens for instance when m[0][2] and m[0][3] are both zero and their quotient is NaN.
    // Identity and m are returned instead, and their product is still m.
    if (matrixHasNaN(v) || matrixHasNaN(p)) {
        view = float4x4::identity();
        projection = m;
        return;
    }
    view = v;
    projection = p;
}

float projectionNearPlane(const float4x4& m) {
    // Solves for the depth where clip z equals -w. With near 1 and far 3, m[2][2] is -2 and
    // m[3][2] is -3, so this gives -3 / -3 = 1, and the far plane, where z equals w, gives -3 / -1
    // = 3. The floor comes first in std::max because the first argument is returned when the
    // second is NaN.
    return std::max(MinNearPlane, (m[3][2] + m[3][3]) / (m[2][2] + m[2][3]));
}

float projectionFarPlane(const float4x4& m) {
    return std::max(MinFarPlane, (m[3][2] - m[3][3]) / (m[2][2] - m[2][3]));
}

float projectionFieldOfView(const float4x4& m) {
    // The full vertical angle in radians: with -1 in [2][3], an m[1][1] of 1 gives 2 atan(1),
    // about 1.571.
    return std::max(MinFieldOfView, 2.0f * std::atan(-m[2][3] / m[1][1]));
}

float nextRandom(uint32_t& state) {
    // The unsigned product wraps modulo 2^32, which the generator relies on. A state of 0 is
    // usable, since the added constant moves it on.
    state = state * 1664525u + 1013904223u;
    // The low 24 bits fit a float exactly, so the result stays within 0 and 16777215 / 16777216
    // and never rounds up to 1.
    return static_cast<float>(state & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Returns the weights of b and c in the xy plane, ignoring z; the weight of a is 1 minus both. For
// a (0, 0), b (4, 0), c (0, 2) and p (1, 1) the denominator is 8 and the result (0.25, 0.5). The
// triangle must not be degenerate in xy, or the denominator is zero.
float2 barycentric(const float3& p, const float3& a, const float3& b, const float3& c) {
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float cx = c.x - a.x;
    const float cy = c.y - a.y;
    const float px = p.x - a.x;
    const float py = p.y - a.y;
    const float denominator = bx * cy - cx * by;
    return float2{(px * cy - cx * py) / denominator, (bx * py - px * by) / denominator};
}

// The tolerance is absolute. Floats of 1 and above lie at least FLT_EPSILON apart, so among those
// only equal values pass.
bool nearlyEqual(float a, float b) {
    return std::fabs(a - b) < FLT_EPSILON;
}

float4 combine(const float4& a, const float4& b, float x, float y) {
    return float4{x * a.x + y * b.x, x * a.y + y * b.y, x * a.z + y * b.z, 0.0f};
}

// v needs a non-zero xyz length. Its w is ignored and comes back as 0.
float4 scaleToLength(const float4& v, float length) {
    const float factor = length / length3(v.x, v.y, v.z);
    return float4{v.x * factor, v.y * factor, v.z * factor, 0.0f};
}

} // namespace Vexo
