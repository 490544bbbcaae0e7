/*
 * Splits a 4x4 matrix into perspective, translation, rotation, scale and shear, rebuilds a matrix
 * from such parts, and blends two sets of parts. Rows 0 to 2 are the basis vectors and row 3 is
 * the translation, so `composeTransform` multiplies each further factor in from the left.
 * Decomposing first divides by m[3][3], so composing its result gives the input divided by that
 * element, up to rounding. A rejected matrix is reported only through `valid`, which neither
 * composing nor interpolating reads, so callers must test it themselves.
 */
#include "renderer/workloads/decomposed_transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "renderer/workloads/matrix_math.h"

namespace Vexo {

namespace {

struct Vector3 {
    float v[3];

    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

float dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3{{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

float length(const Vector3& a) {
    return std::sqrt(dot(a, a));
}

void scaleBy(Vector3& a, float factor) {
    for (int i = 0; i < 3; ++i) {
        a[i] *= factor;
    }
}

// a -= b * factor
void subtractScaled(Vector3& a, const Vector3& b, float factor) {
    for (int i = 0; i < 3; ++i) {
        a[i] -= b[i] * factor;
    }
}

float determinant3(const float4x4& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// With column 3 (0, 0, 0, 1) the 4x4 determinant is that of the upper 3x3.
float determinantWithoutPerspective(const float4x4& m) {
    // Holds only while column 3 is (0, 0, 0, 1); `decomposeTransform` writes that column into its
    // copy before calling.
    return determinant3(m) * m[3][3];
}

float4 lerp4(const float4& a, const float4& b, float t) {
    return float4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

float dot4(const float4& a, const float4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float4 normalize4(const float4& q) {
    // A zero quaternion would divide by zero here. `interpolateDecomposed` avoids that by turning
    // the target to the nearer sign before it blends two unit quaternions.
    const float length = std::sqrt(dot4(q, q));
    return float4{q.x / length, q.y / length, q.z / length, q.w / length};
}

// The quaternion of the orthonormal rows r[0..2].
float4 quaternionFromRows(const Vector3 r[3]) {
    float q[4] = {};
    const float trace = r[0][0] + r[1][1] + r[2][2];
    // With a positive trace, root is twice the quaternion's w and cannot be near zero. The
    // identity has trace 3, so root is 2, f is 0.25 and the result is (0, 0, 0, 1).
    if (trace > 0.0f) {
        const float root = std::sqrt(trace + 1.0f);
        const float f = 0.5f / root;
        q[3] = root * 0.5f;
        q[0] = f * (r[1][2] - r[2][1]);
        q[1] = f * (r[2][0] - r[0][2]);
        q[2] = f * (r[0][1] - r[1][0]);
    } else {
        constexpr int next[3] = {1, 2, 0};
        int i = 0;
        // Picks the largest diagonal element, so that root stays well away from zero when f
        // divides by it. Rows with the diagonal (1, -1, -1) keep i = 0, get root 2 and give (1, 0,
        // 0, 0), a half turn about x.
        if (r[1][1] > r[0][0]) {
            i = 1;
        }
        if (r[2][2] > r[i][i]) {
            i = 2;
        }
        const int j = next[i];
        const int k = next[j];
        const float root = std::sqrt(r[i][i] - r[j][j] - r[k][k] + 1.0f);
        const float f = 0.5f / root;
        q[i] = root * 0.5f;
        q[j] = f * (r[i][j] + r[j][i]);
        q[k] = f * (r[i][k] + r[k][i]);
        q[3] = f * (r[j][k] - r[k][j]);
    }
    return float4{q[0], q[1], q[2], q[3]};
}

} // namespace

DecomposedTransform decomposeTransform(const float4x4& input) {
    DecomposedTransform result;
    if (std::fabs(input[3][3]) < FLT_EPSILON) {
        return result;
    }

    float4x4 m = input;
    const float w = m[3][3];
    for (auto& row : m.m) {
        for (float& value : row) {
            value /= w;
        }
    }

    // The affine part alone, with the perspective column cleared. It serves both the test for a
    // singular matrix and the solving of the perspective below.
    float4x4 perspectiveMatrix = m;
    for (size_t r = 0; r < 3; ++r) {
        perspectiveMatrix[r][3] = 0.0f;
    }
    perspectiveMatrix[3][3] = 1.0f;
    // The limit is absolute, not relative to the matrix's size: a uniform scale of 0.004 has
    // determinant 6.4e-8, under FLT_EPSILON, and is rejected.
    if (std::fabs(determinantWithoutPerspective(perspectiveMatrix)) < FLT_EPSILON) {
        return result;
    }

    if (std::fabs(m[0][3]) < FLT_EPSILON && std::fabs(m[1][3]) < FLT_EPSILON && std::fabs(m[2][3]) < FLT_EPSILON) {
        result.perspective = float4{0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        const float r[4] = {m[0][3], m[1][3], m[2][3], m[3][3]};
        const float4x4 q = matrixInverse(perspectiveMatrix);
        float p[4];
        for (size_t j = 0; j < 4; ++j) {
            // Multiplies the inverse of the affine part by column 3 of m. `composeTransform`
            // multiplies the affine factors onto a matrix holding p in column 3, which brings the
            // original column back.
            p[j] = r[0] * q[j][0] + r[1] * q[j][1] + r[2] * q[j][2] + r[3] * q[j][3];
        }
        result.perspective = float4{p[0], p[1], p[2], p[3]};
        for (size_t i = 0; i < 3; ++i) {
            m[i][3] = 0.0f;
        }
        m[3][3] = 1.0f;
    }

    result.translation = float4{m[3][0], m[3][1], m[3][2], 0.0f};

    Vector3 rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = Vector3{{m[i][0], m[i][1], m[i][2]}};
    }
    float scale[3];
    // Gram-Schmidt over the rows, whose order fixes what each shear factor means. Rows (2, 0, 0)
    // and (1, 3, 0) give scale 2, xy = 1, a remainder (0, 3, 0) with scale 3, and finally xy =
    // 1/3. The shears are divided by the row's scale because composing applies shear before scale.
    // No length is zero here, since that would make the determinant zero.
    scale[0] = length(rows[0]);
    scaleBy(rows[0], 1.0f / scale[0]);
    float xy = dot(rows[0], rows[1]);
    subtractScaled(rows[1], rows[0], xy);
    scale[1] = length(rows[1]);
    scaleBy(rows[1], 1.0f / scale[1]);
    xy /= scale[1];
    float xz = dot(rows[0], rows[2]);
    subtractScaled(rows[2], rows[0], xz);
    float yz = dot(rows[1], rows[2]);
    subtractScaled(rows[2], rows[1], yz);
    scale[2] = length(rows[2]);
    scaleBy(rows[2], 1.0f / scale[2]);
    xz /= scale[2];
    yz /= scale[2];

    // A negative triple product means the rows mirror, which no quaternion can express. Negating
    // three rows turns them into a rotation, and negating the three scales cancels that in the
    // product, so the shear factors stay as they are.
    if (dot(rows[0], cross(rows[1], rows[2])) < 0.0f) {
        for (int i = 0; i < 3; ++i) {
            scale[i] = -scale[i];
            scaleBy(rows[i], -1.0f);
        }
        result.flipped = true;
    }

    result.scale = float4{scale[0], scale[1], scale[2], 0.0f};
    result.skew = float4{yz, xz, xy, 0.0f};
    result.rotation = quaternionFromRows(rows);
    result.valid = true;
    return result;
}

float4x4 composeTransform(const DecomposedTransform& parts) {
    float4x4 m = float4x4::identity();
    m[0][3] = parts.perspective.x;
    m[1][3] = parts.perspective.y;
    m[2][3] = parts.perspective.z;
    m[3][3] = parts.perspective.w;

    m = matrixTranslation(float3{parts.translation.x, parts.translation.y, parts.translation.z}) * m;

    const float x = parts.rotation.x;
    const float y = parts.rotation.y;
    const float z = parts.rotation.z;
    const float w = parts.rotation.w;
    float4x4 rotation = float4x4::identity();
    // The formula assumes a unit quaternion. Its rows use the sign convention that
    // `quaternionFromRows` reads back.
    rotation[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f};
    rotation[1] = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f};
    rotation[2] = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f};
    m = rotation * m;

    // The shears go in as yz, xz, xy, the reverse of their extraction. Row 2 must take its share
    // of row 1 before xy adds row 0 to row 1; otherwise it would pick up an extra yz * xy of row
    // 0.
    if (parts.skew.x != 0.0f) {
        float4x4 shear = float4x4::identity();
        shear[2][1] = parts.skew.x;
        m = shear * m;
    }
    if (parts.skew.y != 0.0f) {
        float4x4 shear = float4x4::identity();
        shear[2][0] = parts.skew.y;
        m = shear * m;
    }
    if (parts.skew.z != 0.0f) {
        float4x4 shear = float4x4::identity();
        shear[1][0] = parts.skew.z;
        m = shear * m;
    }

    const float scale[3] = {parts.scale.x, parts.scale.y, parts.scale.z};
    for (size_t r = 0; r < 3; ++r) {
        // Scaling a row across its four columns equals multiplying by a diagonal matrix from the
        // left, so the perspective column is scaled too. Row 3, the translation, is left alone.
        for (float& value : m[r]) {
            value *= scale[r];
        }
    }
    return m;
}

DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          const DecomposedLerpFlags& flags) {
    DecomposedTransform result = b;
    if (flags.lerpTranslation) {
        result.translation = lerp4(a.translation, b.translation, t);
    }
    if (flags.lerpScale) {
        result.scale = lerp4(a.scale, b.scale, t);
    }
    if (flags.lerpSkew) {
        result.skew = lerp4(a.skew, b.skew, t);
    }
    if (flags.lerpPerspective) {
        result.perspective = lerp4(a.perspective, b.perspective, t);
    }
    if (flags.lerpRotation) {
        float4 target = b.rotation;
        float d = dot4(a.rotation, target);
        // A quaternion and its negation are the same rotation, so the target's sign is turned to
        // make the blend take the shorter way round.
        if (d <= 0.0f) {
            target = float4{-target.x, -target.y, -target.z, -target.w};
            d = dot4(a.rotation, target);
        }
        float factor = t;
        if (flags.slerp) {
            // Rounding can push the dot product of two unit quaternions slightly past 1, where
            // acos would return NaN. Equal rotations give a zero sine, and the plain t avoids 0 /
            // 0.
            const float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
            const float sinTheta = std::sin(theta);
            factor = sinTheta == 0.0f ? t : std::sin(t * theta) / sinTheta;
        }
        result.rotation = normalize4(lerp4(a.rotation, target, factor));
    } else {
        result.rotation = b.rotation;
    }
    result.flipped = false;
    result.valid = true;
    return result;
}

} // namespace Vexo
