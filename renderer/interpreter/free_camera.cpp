/*
 * Steers a camera kept as a view matrix and its inverse, and packs the result into bytes for
 * another reader. Mouse drags become calls to move or rotate; lookAt and setFromProjection set the
 * pose outright. Each of these edits one matrix of the pair and rebuilds the other by inversion,
 * so both must be changed together.
 */
#include "renderer/interpreter/free_camera.h"

#include <cmath>
#include <cstring>

#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/projection_processor.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// Rows are stored as float4, so the unused fourth lane is set to zero.
float3x3 product(const float3x3& a, const float3x3& b) {
    float3x3 result;
    for (size_t r = 0; r < 3; ++r) {
        const float4& row = a[r];
        result[r] =
            float4{row.x * b[0].x + row.y * b[1].x + row.z * b[2].x, row.x * b[0].y + row.y * b[1].y + row.z * b[2].y,
                   row.x * b[0].z + row.y * b[1].z + row.z * b[2].z, 0.0f};
    }
    return result;
}

// Needs a vector of non-zero length, since the division has no fallback.
float3 normalize(const float3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return float3{v.x / length, v.y / length, v.z / length};
}

float3 cross(const float3& a, const float3& b) {
    return float3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

CursorPosition FreeCamera::updateFromMouse(CursorPosition previousCursor, CursorPosition cursor,
                                           CursorPosition displaySize, const FreeCameraInput& input) {
    // Returning the cursor while idle too keeps the previous position current, so a later drag
    // starts without a jump.
    if (!enabled || input.mouseCaptured || !input.middleButtonDown) {
        return cursor;
    }
    // Dragging across the full window moves a fifth of the depth range: with planes 1 and 1000,
    // 199.8 units.
    const float speed = (farPlane - nearPlane) / 5.0f;
    // A zero display size (a minimised window) gives no drag rather than infinities.
    const float dx =
        displaySize.x != 0 ? static_cast<float>(cursor.x - previousCursor.x) / static_cast<float>(displaySize.x) : 0.0f;
    const float dy =
        displaySize.y != 0 ? static_cast<float>(cursor.y - previousCursor.y) / static_cast<float>(displaySize.y) : 0.0f;
    // Control is tested first and wins when Alt is held as well.
    if (input.leftControl) {
        move(float3{0.0f, 0.0f, speed * (dx + dy)});
    } else if (input.leftAlt) {
        rotate(5.0f * dx, 5.0f * dy);
    } else {
        move(float3{speed * dx, -speed * dy, 0.0f});
    }
    return cursor;
}

void FreeCamera::move(const float3& delta) {
    view = view * matrixTranslation(delta);
    inverseView = matrixInverse(view);
}

void FreeCamera::rotate(float yaw, float pitch) {
    // With row vectors the leftmost factor acts first: pitch turns about the camera's own x axis,
    // yaw about the world's y axis.
    const float3x3 turned = product(product(matrixRotationX(pitch), upper3x3(inverseView)), matrixRotationY(yaw));
    // The fourth row, the eye, is left untouched.
    for (size_t r = 0; r < 3; ++r) {
        inverseView[r][0] = turned[r].x;
        inverseView[r][1] = turned[r].y;
        inverseView[r][2] = turned[r].z;
    }
    view = matrixInverse(inverseView);
}

void FreeCamera::lookAt(const float3& eye, const float3& target) {
    const float3 back = normalize(float3{eye.x - target.x, eye.y - target.y, eye.z - target.z});
    // This is the cross product of (0, 1, 0) and back, so eye and target must not share a vertical
    // line. For eye (0, 0, 5) and target at the origin, back is (0, 0, 1), right (1, 0, 0) and up
    // (0, 1, 0).
    const float3 right = normalize(float3{back.z, 0.0f, -back.x});
    const float3 up = normalize(cross(back, right));
    inverseView[0] = {right.x, right.y, right.z, 0.0f};
    inverseView[1] = {up.x, up.y, up.z, 0.0f};
    inverseView[2] = {back.x, back.y, back.z, 0.0f};
    inverseView[3] = {eye.x, eye.y, eye.z, 1.0f};
    view = matrixInverse(inverseView);
}

void FreeCamera::setFromProjection(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    // One index selects both matrices; the caller must pass indices within range.
    const uint32_t k = workload.fbPairs[pairIndex].projections[projectionIndex].transformsIndex;
    enabled = true;
    groupIndex = 0;
    view = workload.viewTransforms[k];
    inverseView = matrixInverse(view);
    projection = workload.projTransforms[k];
    nearPlane = projectionNearPlane(projection);
    farPlane = projectionFarPlane(projection);
    fieldOfView = projectionFieldOfView(projection);
}

std::vector<uint8_t> FreeCamera::stamp() const {
    std::vector<uint8_t> block(FreeCameraBlock::Size, 0);
    block[FreeCameraBlock::EnabledOffset] = enabled ? 1 : 0;
    std::memcpy(block.data() + FreeCameraBlock::GroupIndexOffset, &groupIndex, sizeof(groupIndex));
    std::memcpy(block.data() + FreeCameraBlock::ViewOffset, &view, sizeof(float4x4));
    std::memcpy(block.data() + FreeCameraBlock::InverseViewOffset, &inverseView, sizeof(float4x4));
    std::memcpy(block.data() + FreeCameraBlock::ProjectionOffset, &projection, sizeof(float4x4));
    // Copied as one 12-byte run, so the block must keep these three floats adjacent and in this
    // order.
    const float planes[3] = {nearPlane, farPlane, fieldOfView};
    std::memcpy(block.data() + FreeCameraBlock::NearPlaneOffset, planes, sizeof(planes));
    return block;
}

} // namespace Vexo
