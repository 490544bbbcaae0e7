#pragma once
// Free functions on single-precision matrices shared by the interpreter's matrix
// handling, frame matching, transform interpolation, projection widening and the
// inspector. Matrices are row-major and apply to row vectors (v' = v * M), so the
// translation is the fourth row and a * b applies a first.
#include <array>
#include <cstddef>
#include <cstdint>

#include "renderer/common/vector_types.h"

namespace Vexo {

/// Three rows; the fourth component of each row is kept 0.
struct float3x3 {
    std::array<float4, 3> rows{};

    float4& operator[](size_t row) { return rows[row]; }
    const float4& operator[](size_t row) const { return rows[row]; }
    friend constexpr bool operator==(const float3x3&, const float3x3&) = default;
};

/// The matrix product; applied to a row vector, `a` acts first.
float4x4 operator*(const float4x4& a, const float4x4& b);
/// The row vector `v` times `m`. Inline: the interpreter transforms every vertex with it.
inline float4 operator*(const float4& v, const float4x4& m) {
    float4 result;
    result.x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0];
    result.y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1];
    result.z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2];
    result.w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3];
    return result;
}
/// The general 4x4 inverse by cofactors. A singular matrix gives non-finite elements,
/// which callers keep as computed.
float4x4 matrixInverse(const float4x4& m);

float square(float x);
bool matrixHasNaN(const float4x4& m);
/// diag(s, s, s, 1).
float4x4 matrixScale(float s);
/// diag(v.x, v.y, v.z, 1).
float4x4 matrixScale(const float3& v);
/// The identity with row 3 = (v, 1).
float4x4 matrixTranslation(const float3& v);
float3x3 matrixRotationX(float angle);
float3x3 matrixRotationY(float angle);
float3x3 matrixRotationZ(float angle);
float3x3 upper3x3(const float4x4& m);
/// Each row divided by the length of its first three components.
float3x3 normalizeRows(const float3x3& m);
float trace3x3(const float3x3& m);
/// The sum of the absolute differences of all 16 elements.
float matrixDifference(const float4x4& a, const float4x4& b);
/// Column 3 is exactly (0, 0, 0, 1).
bool isAffine(const float4x4& m);
/// Every element equals the identity's exactly.
bool isIdentity(const float4x4& m);
/// A combined view and perspective matrix: m(3,3) is neither 0 nor 1 (within 1e-6).
bool isMixedProjection(const float4x4& m);
/// a + (b - a) * t, element by element.
float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t);
/// Rows 0 to 2: first three components interpolated, the fourth from b; row 3 from b.
float4x4 lerpMatrixRows(const float4x4& a, const float4x4& b, float t);
/// Starts from b and interpolates the chosen parts: the upper 3x3 (`linear`), the
/// first three components of row 3 (`translation`) and column 3 (`projective`).
float4x4 lerpMatrixParts(const float4x4& a, const float4x4& b, bool translation, bool linear, bool projective,
                         float t);

/// Splits a combined view-projection matrix into a view and a perspective projection
/// of the form rows (sx,0,0,0), (0,sy,0,0), (0,0,a,-1), (0,0,b,0), so that
/// view * projection reproduces `m`. When the split meets a NaN (an affine matrix, for
/// one) the view is the identity and the projection is `m`.
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection);

float projectionNearPlane(const float4x4& m);
float projectionFarPlane(const float4x4& m);
/// The vertical field of view in radians.
float projectionFieldOfView(const float4x4& m);

/// A linear congruential step of `state`; the result lies in [0, 1).
float nextRandom(uint32_t& state);
/// (u, v) with p = a + u (b - a) + v (c - a), from the x and y components.
float2 barycentric(const float3& p, const float3& a, const float3& b, const float3& c);
/// |a - b| below FLT_EPSILON.
bool nearlyEqual(float a, float b);
/// x a + y b in the first three components, fourth 0.
float4 combine(const float4& a, const float4& b, float x, float y);
/// The first three components of v scaled to `length`, fourth 0.
float4 scaleToLength(const float4& v, float length);

} // namespace Vexo
