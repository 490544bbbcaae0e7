#pragma once
// The 3D view that the developer tools draw markers and gizmos into: the camera and
// viewport of the picture under the overlay, the cursor's ray into the scene, and the
// geometry the tools pick and drag with. Matrices apply to row vectors (v' = v * M), as
// the workload's view and projection transforms do; clip space is OpenGL's (w > 0 in
// front of the camera, y up), the viewport's y grows downwards.
#include "renderer/common/vector_types.h"

namespace Vexo {

float3 operator+(const float3& a, const float3& b);
float3 operator-(const float3& a, const float3& b);
float3 operator*(const float3& v, float s);
float dot(const float3& a, const float3& b);
float length(const float3& v);
/// `v` divided by its length; (0, 0, 0) stays.
float3 normalized(const float3& v);

/// The cursor's ray: from the near plane into the scene, `direction` of length 1.
struct Ray {
    float3 origin;
    float3 direction;
};

/// Whether the ray passes within `radius` of `centre` in front of its origin (or starts
/// inside the sphere).
bool rayHitsSphere(const Ray& ray, const float3& centre, float radius);
/// The parameter s of the point origin + s x axis (`axis` of length 1) nearest to the
/// ray; false when the ray runs parallel to the axis.
bool nearestOnAxis(const float3& origin, const float3& axis, const Ray& ray, float& s);
/// The distance in pixels from `p` to the segment `a`..`b`.
float distanceToSegment(const float2& p, const float2& a, const float2& b);

struct SceneView {
    float4x4 view = float4x4::identity();       // world to camera
    float4x4 projection = float4x4::identity(); // camera to clip
    float2 viewportOrigin;                      // in the overlay's pixels
    float2 viewportSize{1.0f, 1.0f};
    // Derived by setCamera.
    float4x4 viewProjection = float4x4::identity();
    float4x4 inverseViewProjection = float4x4::identity();
    float3 viewOrigin;                          // the camera's position in the world
    float3 viewDirection{0.0f, 0.0f, -1.0f};    // where it looks, length 1
    float projectionScaleY = 2.0f;              // the view's height at distance 1 (orthographic: its height)
    bool orthographic = true;

    /// Takes a camera and the viewport it fills, and derives the rest.
    void setCamera(const float4x4& view, const float4x4& projection, const float2& origin, const float2& size);
    /// The point's place in the viewport in pixels and its clip depth; false behind the camera.
    bool project(const float3& world, float2& screen) const;
    /// The ray through a point of the viewport (in pixels).
    Ray rayThrough(const float2& screen) const;
    /// The distance that counts for a marker's size: from the camera, 1 in an
    /// orthographic view.
    float sizeDistance(const float3& p) const;
    /// The world size that covers `pixels` of the viewport's height at `p`.
    float worldSizeForPixels(const float3& p, float pixels) const;
    /// A marker's size: 1 % of the viewport's height at `p`.
    float markerSize(const float3& p) const { return worldSizeForPixels(p, 0.01f * viewportSize.y); }
    /// How many pixels one world unit covers at `p`.
    float pixelsPerUnit(const float3& p) const;
};

struct Workload;

/// Takes the camera of the frame's last perspective projection (the 3D scene; the HUD
/// draws after it through other projections) over the viewport the picture fills; false,
/// and the view as it was, when the frame has none.
bool setCameraFromFrame(SceneView& view, const Workload& frame, const float2& origin, const float2& size);

} // namespace Vexo
