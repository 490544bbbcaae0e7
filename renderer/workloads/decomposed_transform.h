#pragma once
// Affine transforms split into rotation, scale, shear, translation and perspective
// (after the unmatrix decomposition of Graphics Gems II, with the matrix rows as the
// basis vectors), put back together, and interpolated part by part.
#include "renderer/common/vector_types.h"

namespace Vexo {

struct DecomposedTransform {
    float4 rotation;    // quaternion (x, y, z, w)
    float4 scale;       // x, y, z
    float4 skew;        // yz, xz and xy shear factors as x, y, z
    float4 translation; // x, y, z
    float4 perspective;
    bool flipped = false; // the scale was negated because the matrix mirrors
    bool valid = false;
};

/// Which parts `interpolateDecomposed` interpolates; the others come from its `b`.
struct DecomposedLerpFlags {
    bool lerpTranslation = false;
    bool lerpRotation = false;
    bool lerpScale = false;
    bool lerpSkew = false;
    bool lerpPerspective = false;
    bool slerp = false; // spherical rather than linear rotation
};

/// All zero with `valid` false when the matrix cannot be decomposed (m(3,3) or the
/// determinant of its upper 3x3 is zero).
DecomposedTransform decomposeTransform(const float4x4& m);
float4x4 composeTransform(const DecomposedTransform& parts);
DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          const DecomposedLerpFlags& flags);

} // namespace Vexo
