#pragma once
// One transform that frame matching follows from the previous game frame into the
// current one: its last two matrices in decomposed form and, per component, whether
// an in-between frame may interpolate it. Rotations turn rather than shear because the
// parts are interpolated, not the matrix elements.
#include <cstdint>

#include "renderer/common/vector_types.h"
#include "renderer/workloads/decomposed_transform.h"

namespace Vexo {

/// Component modes taken from the game's matrix-group settings.
namespace InterpolationMode {
constexpr uint8_t Interpolate = 1;
constexpr uint8_t Automatic = 2; // any other value: do not interpolate
} // namespace InterpolationMode

struct InterpolatedTransform {
    DecomposedTransform decomposed[2]; // the last two pushed matrices, used alternately
    float4 translationDelta;           // current minus previous translation row, for the next automatic test
    float rotationAngle = 0.0f;        // radians between the previous and current rotation (automatic mode)
    uint8_t current = 0;               // slot of the newest decomposition
    bool lerpTranslation = false;
    bool lerpRotation = false;
    bool lerpScale = false;
    bool lerpSkew = false;
    bool lerpPerspective = false;
    bool decompose = true; // `push` stores decompositions
    // Set by frame matching: the previous frame's transform this one continues.
    uint32_t matchedIndex = 0;
    bool matched = false;

    /// Decides whether the translation is interpolated and returns the new delta. In
    /// automatic mode a jump, or a turn away from the previous frame's motion, is not.
    float4 checkTranslation(const float4x4& previous, const float4x4& currentMatrix, uint8_t mode);
    /// Decides rotation, scale and skew; automatic scale and skew follow an automatic rotation only.
    void checkRotation(const float4x4& previous, const float4x4& currentMatrix, uint8_t rotationMode,
                       uint8_t scaleMode, uint8_t skewMode);
    void checkPerspective(const float4x4& previous, const float4x4& currentMatrix, uint8_t mode);
    /// Makes `matrix` the newest; without `decomposeMatrix` its slot is left invalid.
    void push(const float4x4& matrix, bool decomposeMatrix);
    /// The transform at `t` between the previous (0) and current (1) frame; the matrices
    /// are interpolated element-wise when the two decompositions are not both valid.
    float4x4& interpolate(float4x4& out, float t, const float4x4& previous, const float4x4& currentMatrix,
                          bool slerp) const;
};

} // namespace Vexo
