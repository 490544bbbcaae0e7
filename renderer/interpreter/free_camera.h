#pragma once
// The developer's own viewpoint over the game's 3D scene: while enabled, the perspective
// projections of one transform group are drawn with its view and projection instead of
// the game's. The game editor steers it with the mouse; the State stamps a copy of it
// into every workload it hands over, and the workload thread reads only that copy.
#include <cstdint>
#include <vector>

#include "renderer/common/vector_types.h"

namespace Vexo {

struct Workload;

/// A window position in pixels.
struct CursorPosition {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

/// What the mouse update asks of the UI in one editor frame.
struct FreeCameraInput {
    bool middleButtonDown = false;
    bool mouseCaptured = false; // the cursor is over one of the inspector's windows
    bool leftControl = false;
    bool leftAlt = false;
};

struct FreeCamera {
    bool enabled = false;
    uint32_t groupIndex = 0;
    // Row-vector convention (p' = p * M), the translation in the fourth row.
    alignas(16) float4x4 view = float4x4::identity();
    alignas(16) float4x4 inverseView; // rows: right, up, back axes, then the eye
    alignas(16) float4x4 projection;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 0.75f;

    /// One editor frame of mouse control, with the UI library's state of this frame;
    /// returns `cursor`, the next frame's previous cursor.
    CursorPosition updateFromMouse(CursorPosition previousCursor, CursorPosition cursor, CursorPosition displaySize,
                                   const FreeCameraInput& input);
    /// The same with the input read from the current Dear ImGui frame (defined with the
    /// game editor, which owns that frame).
    CursorPosition updateFromMouse(CursorPosition previousCursor, CursorPosition cursor, CursorPosition displaySize);

    /// Translates in camera space: camera-space points move by `delta`.
    void move(const float3& delta);
    /// Turns about the world's vertical axis (yaw) and the camera's horizontal one
    /// (pitch), keeping the eye in place.
    void rotate(float yaw, float pitch);
    /// Places the eye looking at `target`, the world's y axis up.
    void lookAt(const float3& eye, const float3& target);
    /// Seeds the camera from one recorded projection of the workload and enables it.
    void setFromProjection(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);

    /// The copy the workload thread reads: the enabled byte, groupIndex, view,
    /// inverseView, projection, nearPlane, farPlane, fieldOfView, packed.
    std::vector<uint8_t> stamp() const;
};

} // namespace Vexo
