/*
 * Decides, frame by frame, which parts of a moving transform may be blended, and builds the
 * in-between matrix. The check methods compare the previous and current matrix and leave their
 * verdicts in the lerp flags, while push stores the newest matrix in decomposed form over the
 * older of two slots. interpolate reads both slots and the flags, so for a given pair of frames it
 * belongs after the checks and the push. The translation check also keeps its delta as the
 * reference for the next test, so frames must arrive in order.
 */
#include "renderer/workloads/interpolated_transform.h"

#include <algorithm>
#include <cmath>

#include "renderer/workloads/matrix_math.h"

namespace Vexo {

namespace {

// Floor for the lengths and the cosine in checkTranslation, so that its divisors are never zero.
constexpr float minimumLength = 1e-6f;

float lengthXYZ(const float4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float4 row(const float4x4& m, size_t r) {
    return {m[r][0], m[r][1], m[r][2], m[r][3]};
}

float4x4 embed(const float3x3& m) {
    float4x4 out = float4x4::identity();
    for (size_t r = 0; r < 3; ++r) {
        out[r][0] = m[r].x;
        out[r][1] = m[r].y;
        out[r][2] = m[r].z;
    }
    return out;
}

// Hamilton product, a first.
float4 quaternionProduct(const float4& a, const float4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float quaternionDot(const float4& a, const float4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// A mirrored decomposition negates the scale; when only one of the two frames mirrors,
// the half turn about a local axis that brings its rotation closest to the other one
// stands in for the sign change, so the interpolation turns the short way.
void alignFlippedRotation(DecomposedTransform& previous, const DecomposedTransform& current) {
    const float4 q = previous.rotation;
    const float4 halfTurns[3] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    // q and -q are the same rotation, hence the absolute value. The unchanged rotation sets the
    // mark and the comparison below is strict, so a tie leaves previous as it was.
    float best = std::fabs(quaternionDot(q, current.rotation));
    int winner = -1;
    float4 winnerRotation = q;
    for (int axis = 0; axis < 3; ++axis) {
        const float4 candidate = quaternionProduct(q, halfTurns[axis]);
        const float closeness = std::fabs(quaternionDot(candidate, current.rotation));
        if (closeness > best) {
            best = closeness;
            winner = axis;
            winnerRotation = candidate;
        }
    }
    if (winner < 0) {
        return;
    }
    float4& s = previous.scale;
    switch (winner) {
    case 0:
        // A half turn about x reverses y and z, so those two scales change sign along with it:
        // (-1, -1, -1) becomes (-1, 1, 1). The other two cases do the same for their own axis.
        s = {s.x, -s.y, -s.z, s.w};
        break;
    case 1:
        s = {-s.x, s.y, -s.z, s.w};
        break;
    default:
        s = {-s.x, -s.y, s.z, s.w};
        break;
    }
    previous.rotation = winnerRotation;
}

} // namespace

float4 InterpolatedTransform::checkTranslation(const float4x4& previous, const float4x4& currentMatrix,
                                               uint8_t mode) {
    if (mode != InterpolationMode::Automatic) {
        lerpTranslation = mode == InterpolationMode::Interpolate;
        // A fixed mode drops the motion history, so a later automatic test starts as if from rest.
        translationDelta = float4{};
        return translationDelta;
    }
    const float4 now = row(currentMatrix, 3);
    const float4 before = row(previous, 3);
    const float4 delta{now.x - before.x, now.y - before.y, now.z - before.z, now.w - before.w};
    const float len = std::max(lengthXYZ(delta), minimumLength);
    // translationDelta still holds the preceding frame's motion here; it must not be replaced
    // until the test is done.
    const float prevLen = std::max(lengthXYZ(translationDelta), minimumLength);
    // QUIRK: after a frame without motion the cosine sits at its floor, so the first moving frame is not blended.
    const float cosine = std::max((delta.x / len) * (translationDelta.x / prevLen) +
                                      (delta.y / len) * (translationDelta.y / prevLen) +
                                      (delta.z / len) * (translationDelta.z / prevLen),
                                  minimumLength);
    // Dividing by the cosine makes a turn count as a longer step: at 60 degrees the ratio is twice
    // the distance, and from 90 degrees on the floored cosine makes it huge. Without any motion
    // both floors cancel to a ratio of 1, which passes.
    const float ratio = len / cosine;
    // Short steps pass outright, longer ones are judged against the previous step. After a step of
    // 5 in the same direction, 40 passes (40 / 5 = 8) and 60 does not (60 / 5 = 12).
    lerpTranslation = ratio < 5.0f || ratio / prevLen < 10.0f;
    translationDelta = delta;
    return translationDelta;
}

void InterpolatedTransform::checkRotation(const float4x4& previous, const float4x4& currentMatrix,
                                          uint8_t rotationMode, uint8_t scaleMode, uint8_t skewMode) {
    // Automatic counts as off here and is turned on only at the end, which a fixed rotation mode
    // does not reach.
    lerpScale = scaleMode == InterpolationMode::Interpolate;
    lerpSkew = skewMode == InterpolationMode::Interpolate;
    if (rotationMode != InterpolationMode::Automatic) {
        lerpRotation = rotationMode == InterpolationMode::Interpolate;
        rotationAngle = 0.0f;
        return;
    }
    const float4x4 a = embed(normalizeRows(upper3x3(previous)));
    const float4x4 b = embed(normalizeRows(upper3x3(currentMatrix)));
    // With row vectors b equals a times relative, so this is the turn leading from previous to
    // current. Normalised rows keep scale out of the trace, which for a rotation is 1 + 2
    // cos(angle): a quarter turn has trace 1 and gives acos(0), about 1.571.
    const float3x3 relative = upper3x3(matrixInverse(a) * b);
    // Rounding can push the cosine of an unchanged rotation just past 1.
    rotationAngle = std::acos(std::clamp((trace3x3(relative) - 1.0f) / 2.0f, -1.0f, 1.0f));
    // The angle is only recorded; it does not limit the blend.
    lerpRotation = true;
    if (scaleMode == InterpolationMode::Automatic) {
        lerpScale = true;
    }
    if (skewMode == InterpolationMode::Automatic) {
        lerpSkew = true;
    }
}

void InterpolatedTransform::checkPerspective(const float4x4&, const float4x4&, uint8_t mode) {
    lerpPerspective = mode == InterpolationMode::Interpolate;
}

void InterpolatedTransform::push(const float4x4& matrix, bool decomposeMatrix) {
    // The slot that is not current holds the older matrix, so that is the one to overwrite.
    const uint8_t slot = current ^ 1;
    decomposed[slot] = decomposeMatrix ? decomposeTransform(matrix) : DecomposedTransform{};
    current = slot;
    decompose = decomposeMatrix;
}

float4x4& InterpolatedTransform::interpolate(float4x4& out, float t, const float4x4& previous,
                                              const float4x4& currentMatrix, bool slerp) const {
    const DecomposedTransform& newest = decomposed[current];
    // A copy, because the alignment below may rewrite it while the stored state has to stay the
    // same for other values of t.
    DecomposedTransform older = decomposed[current ^ 1];
    if (decompose && newest.valid && older.valid) {
        if (older.flipped != newest.flipped) {
            alignFlippedRotation(older, newest);
        }
        DecomposedLerpFlags flags;
        flags.lerpTranslation = lerpTranslation;
        flags.lerpRotation = lerpRotation;
        flags.lerpScale = lerpScale;
        flags.lerpSkew = lerpSkew;
        flags.lerpPerspective = lerpPerspective;
        flags.slerp = slerp;
        out = composeTransform(interpolateDecomposed(older, newest, t, flags));
        return out;
    }
    // This path has no separate scale or skew: lerpRotation governs the whole upper 3x3, and
    // lerpScale, lerpSkew and slerp have no effect.
    out = lerpMatrixParts(previous, currentMatrix, lerpTranslation, lerpRotation, lerpPerspective, t);
    return out;
}

} // namespace Vexo
