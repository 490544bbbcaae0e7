/*
 * Holds the camera arithmetic behind the overlay: vectors, picking tests and the conversion
 * between world space and viewport pixels. `setCamera` derives the combined matrices, the eye
 * position and the size scale once, and the other methods only read them, so changing `view` or
 * `projection` directly leaves them stale. `project` and `rayThrough` are inverse directions of
 * the same mapping, just as `worldSizeForPixels` and `pixelsPerUnit` are for sizes.
 * `setCameraFromFrame` feeds the whole from a recorded frame.
 */
#include "renderer/inspector/scene_view.h"

#include <algorithm>
#include <cmath>

#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// A clip w below this is taken as behind the camera.
constexpr float NearestW = 1e-6f;

// The result is not yet divided by w, so that the caller can reject points behind the camera
// first.
float3 transformedPoint(const float3& p, const float4x4& m, float& w) {
    const float4 clip = float4{p.x, p.y, p.z, 1.0f} * m;
    w = clip.w;
    return float3{clip.x, clip.y, clip.z};
}

// Dividing by w undoes the perspective. There is no check for w = 0 here; `cursorRay` tests the
// finished ray instead.
float3 unprojected(const SceneView& view, float x, float y, float z) {
    const float4 world = float4{x, y, z, 1.0f} * view.inverseViewProjection;
    return float3{world.x / world.w, world.y / world.w, world.z / world.w};
}

} // namespace

float3 operator+(const float3& a, const float3& b) {
    return float3{a.x + b.x, a.y + b.y, a.z + b.z};
}

float3 operator-(const float3& a, const float3& b) {
    return float3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float3 operator*(const float3& v, float s) {
    return float3{v.x * s, v.y * s, v.z * s};
}

float dot(const float3& a, const float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const float3& v) {
    return std::sqrt(dot(v, v));
}

float3 normalized(const float3& v) {
    const float l = length(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

// Solves t² + 2bt + c = 0 for the distance t along a direction of length 1; a hit needs b² - c of
// at least 0. From (0, 0, 5) looking along -z at a unit sphere in the origin, b = -5 and c = 24,
// which leaves 1: a hit. Starting inside makes c negative, so the test then holds for any
// direction.
bool rayHitsSphere(const Ray& ray, const float3& centre, float radius) {
    const float3 m = ray.origin - centre;
    const float b = dot(m, ray.direction);
    const float c = dot(m, m) - radius * radius;
    if (c > 0.0f && b > 0.0f) {
        return false; // outside and moving away
    }
    return b * b - c >= 0.0f;
}

bool nearestOnAxis(const float3& origin, const float3& axis, const Ray& ray, float& s) {
    const float3 w = origin - ray.origin;
    const float b = dot(axis, ray.direction);
    // This is the squared sine of the angle between axis and ray. Near 0 the division would throw
    // the result far off, so angles below about 0.06 degrees count as parallel and `s` stays
    // untouched.
    const float denominator = 1.0f - b * b;
    if (denominator < 1e-6f) {
        return false;
    }
    s = (b * dot(ray.direction, w) - dot(axis, w)) / denominator;
    return std::isfinite(s);
}

float distanceToSegment(const float2& p, const float2& a, const float2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    if (lengthSquared > 0.0f) {
        // Clamping t makes points beyond an end measure to that end. For the segment (0, 0) to
        // (10, 0), the point (5, 3) is 3 away, and (13, 4) has t = 1.3, cut to 1, and is 5 away. A
        // segment of no length keeps t = 0 and measures to `a`.
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    }
    const float ex = a.x + t * dx - p.x;
    const float ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

void SceneView::setCamera(const float4x4& viewMatrix, const float4x4& projectionMatrix, const float2& origin,
                          const float2& size) {
    view = viewMatrix;
    projection = projectionMatrix;
    viewportOrigin = origin;
    // At least one pixel each way, because `rayThrough` and `worldSizeForPixels` divide by the
    // size.
    viewportSize = float2{std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
    // With row vectors the view comes first; the other order would project before moving into
    // camera space.
    viewProjection = view * projection;
    inverseViewProjection = matrixInverse(viewProjection);
    const float4x4 inverseView = matrixInverse(view);
    // The camera sits at its own origin, which the inverse view sends to the translation in row 3.
    viewOrigin = float3{inverseView[3][0], inverseView[3][1], inverseView[3][2]};
    // The camera looks down its -z; the rows of the inverse are the camera's axes.
    viewDirection = normalized(float3{-inverseView[2][0], -inverseView[2][1], -inverseView[2][2]});
    // A perspective matrix takes w from -z; an orthographic one keeps w at 1.
    orthographic = projection[2][3] == 0.0f;
    // For a perspective of 90 degrees the element is 1 and the height at distance 1 is 2. The
    // absolute value keeps sizes positive for a projection that flips y.
    projectionScaleY = projection[1][1] != 0.0f ? 2.0f / std::fabs(projection[1][1]) : 2.0f;
}

bool SceneView::project(const float3& world, float2& screen) const {
    float w = 0.0f;
    const float3 clip = transformedPoint(world, viewProjection, w);
    // Written as a negated comparison so that a NaN w is rejected too.
    if (!(w > NearestW)) {
        return false;
    }
    const float x = clip.x / w;
    const float y = clip.y / w;
    // In a 640 x 480 viewport at the origin, the clip centre lands on (320, 240) and y = 1 on the
    // top row. Points beyond the sides still succeed, with pixels outside the viewport.
    screen = float2{viewportOrigin.x + (x + 1.0f) * 0.5f * viewportSize.x,
                    viewportOrigin.y + (1.0f - y) * 0.5f * viewportSize.y};
    return std::isfinite(screen.x) && std::isfinite(screen.y);
}

Ray SceneView::rayThrough(const float2& screen) const {
    const float x = (screen.x - viewportOrigin.x) / viewportSize.x * 2.0f - 1.0f;
    const float y = 1.0f - (screen.y - viewportOrigin.y) / viewportSize.y * 2.0f;
    // Taking two depths on the same pixel serves both kinds of camera: perspective rays spread
    // out, orthographic ones stay parallel.
    const float3 nearPoint = unprojected(*this, x, y, -1.0f);
    const float3 farPoint = unprojected(*this, x, y, 1.0f);
    return Ray{nearPoint, normalized(farPoint - nearPoint)};
}

float SceneView::sizeDistance(const float3& p) const {
    return orthographic ? 1.0f : length(p - viewOrigin);
}

float SceneView::worldSizeForPixels(const float3& p, float pixels) const {
    // With a height of 480, a scale of 2 and a distance of 10, 64 pixels cover about 2.67 units;
    // `pixelsPerUnit` gives 24 for the same point.
    return pixels / viewportSize.y * projectionScaleY * sizeDistance(p);
}

float SceneView::pixelsPerUnit(const float3& p) const {
    const float extent = projectionScaleY * sizeDistance(p);
    // A point exactly at a perspective camera has no extent, and 0 is returned instead of dividing
    // by it.
    return extent > 0.0f ? viewportSize.y / extent : 0.0f;
}

bool setCameraFromFrame(SceneView& view, const Workload& frame, const float2& origin, const float2& size) {
    const uint32_t pairCount = std::min<uint32_t>(frame.fbPairCount, uint32_t(frame.fbPairs.size()));
    // Both loops run backwards with unsigned counters, testing before the decrement, so empty
    // lists end at once.
    for (uint32_t p = pairCount; p-- > 0;) {
        const auto& projections = frame.fbPairs[p].projections;
        for (size_t j = projections.size(); j-- > 0;) {
            const Projection& projection = projections[j];
            const uint32_t t = projection.transformsIndex;
            // A projection whose index lies outside either transform list is passed over, and the
            // search goes on to earlier ones.
            if (projection.type == ProjectionType::Perspective && t < frame.viewTransforms.size() &&
                t < frame.projTransforms.size()) {
                view.setCamera(frame.viewTransforms[t], frame.projTransforms[t], origin, size);
                return true;
            }
        }
    }
    return false;
}

} // namespace Vexo
