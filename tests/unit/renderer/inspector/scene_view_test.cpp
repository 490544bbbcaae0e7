// The scene view's geometry with numbers worked out by hand: projection into the
// viewport, the cursor's ray back out of it, marker sizes, and the pick and drag helpers.
#include "renderer/inspector/scene_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "renderer/workloads/workload.h"

namespace scene_view_test {
namespace {

using Vexo::float2;
using Vexo::float3;
using Vexo::float4x4;
using Vexo::Ray;
using Vexo::SceneView;

// A camera at (10, 0, 50) looking down -z over a 400 x 200 viewport at (100, 50):
// perspective with tan(fov / 2) = 0.5, or orthographic 80 units tall.
SceneView camera(bool orthographic) {
    float4x4 view = float4x4::identity();
    view[3][0] = -10.0f;
    view[3][2] = -50.0f;
    float4x4 projection;
    const float n = 1.0f, f = 1000.0f;
    if (orthographic) {
        projection[0][0] = 2.0f / 160.0f;
        projection[1][1] = 2.0f / 80.0f;
        projection[2][2] = -2.0f / (f - n);
        projection[3][2] = -(f + n) / (f - n);
        projection[3][3] = 1.0f;
    } else {
        projection[0][0] = 1.0f; // aspect 2: 1 / (2 x 0.5)
        projection[1][1] = 2.0f; // 1 / 0.5
        projection[2][2] = -(f + n) / (f - n);
        projection[2][3] = -1.0f;
        projection[3][2] = -2.0f * f * n / (f - n);
    }
    SceneView scene;
    scene.setCamera(view, projection, float2{100.0f, 50.0f}, float2{400.0f, 200.0f});
    return scene;
}

TEST(SceneView, ProjectsAndCastsRaysThroughTheViewport) {
    const SceneView scene = camera(false);
    EXPECT_EQ(scene.viewOrigin, (float3{10.0f, 0.0f, 50.0f}));
    EXPECT_EQ(scene.viewDirection, (float3{0.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(scene.orthographic);
    EXPECT_FLOAT_EQ(scene.projectionScaleY, 1.0f); // 2 tan(fov / 2)

    const struct {
        float3 world;
        float2 screen;
    } cases[] = {
        {{10.0f, 0.0f, 0.0f}, {300.0f, 150.0f}},    // straight ahead: the centre
        {{10.0f, 25.0f, 0.0f}, {300.0f, 50.0f}},    // the top edge 50 away: half of 50 up
        {{60.0f, -12.5f, 0.0f}, {500.0f, 200.0f}},  // the right edge, half way down
        {{10.0f, 50.0f, -50.0f}, {300.0f, 50.0f}},  // twice as far, twice as high
    };
    for (const auto& c : cases) {
        float2 screen;
        ASSERT_TRUE(scene.project(c.world, screen));
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        // The ray back through that pixel passes through the point.
        const Ray ray = scene.rayThrough(screen);
        const float3 toPoint = c.world - ray.origin;
        const float along = Vexo::dot(toPoint, ray.direction);
        EXPECT_NEAR(Vexo::length(toPoint - ray.direction * along), 0.0f, 1e-3f);
        EXPECT_NEAR(Vexo::length(ray.direction), 1.0f, 1e-6f);
    }
    float2 screen;
    EXPECT_FALSE(scene.project(float3{10.0f, 0.0f, 60.0f}, screen)); // behind the camera

    // 1 % of 200 pixels at distance 50: 0.01 x 1 x 50 world units, 2 pixels.
    EXPECT_FLOAT_EQ(scene.markerSize(float3{10.0f, 0.0f, 0.0f}), 0.5f);
    EXPECT_FLOAT_EQ(scene.pixelsPerUnit(float3{10.0f, 0.0f, 0.0f}), 4.0f);
}

TEST(SceneView, AnOrthographicViewSizesMarkersWithoutDistance) {
    const SceneView scene = camera(true);
    EXPECT_TRUE(scene.orthographic);
    EXPECT_FLOAT_EQ(scene.projectionScaleY, 80.0f);
    for (const float z : {0.0f, -500.0f}) {
        EXPECT_FLOAT_EQ(scene.markerSize(float3{10.0f, 0.0f, z}), 0.8f);
    }
    float2 screen;
    ASSERT_TRUE(scene.project(float3{50.0f, 20.0f, -300.0f}, screen));
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 100.0f, 1e-3f);
    const Ray ray = scene.rayThrough(float2{400.0f, 100.0f});
    EXPECT_NEAR(ray.direction.z, -1.0f, 1e-6f); // parallel rays
    EXPECT_NEAR(ray.origin.x, 50.0f, 1e-3f);
    EXPECT_NEAR(ray.origin.y, 20.0f, 1e-3f);
}

TEST(SceneGeometry, SpherePicksAxisNearestPointsAndSegmentDistances) {
    const Ray ray{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    const struct {
        float3 centre;
        float radius;
        bool hit;
    } spheres[] = {
        {{10.0f, 0.9f, 0.0f}, 1.0f, true},
        {{10.0f, 1.1f, 0.0f}, 1.0f, false},
        {{-10.0f, 0.0f, 0.0f}, 1.0f, false}, // behind the ray
        {{0.5f, 0.0f, 0.0f}, 1.0f, true},    // the ray starts inside
    };
    for (const auto& s : spheres) {
        EXPECT_EQ(Vexo::rayHitsSphere(ray, s.centre, s.radius), s.hit);
    }

    // A ray down from (3, 10, 5) along -y meets the z axis through (0, 0, 0) nearest at z = 5.
    float s = 0.0f;
    ASSERT_TRUE(Vexo::nearestOnAxis(float3{}, float3{0.0f, 0.0f, 1.0f}, Ray{{3.0f, 10.0f, 5.0f}, {0.0f, -1.0f, 0.0f}}, s));
    EXPECT_FLOAT_EQ(s, 5.0f);
    // A slanted ray, from (0, 4, 0) towards (8, 0, 0): it crosses the x axis at 8.
    const float3 slant = Vexo::normalized(float3{8.0f, -4.0f, 0.0f});
    ASSERT_TRUE(Vexo::nearestOnAxis(float3{}, float3{1.0f, 0.0f, 0.0f}, Ray{{0.0f, 4.0f, 0.0f}, slant}, s));
    EXPECT_NEAR(s, 8.0f, 1e-4f);
    EXPECT_FALSE(Vexo::nearestOnAxis(float3{}, float3{1.0f, 0.0f, 0.0f}, ray, s)); // parallel

    EXPECT_FLOAT_EQ(Vexo::distanceToSegment({5.0f, 3.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}), 3.0f);
    EXPECT_FLOAT_EQ(Vexo::distanceToSegment({13.0f, 4.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}), 5.0f); // past the end
    EXPECT_FLOAT_EQ(Vexo::distanceToSegment({1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}), std::sqrt(2.0f));
}

TEST(SceneView, TakesTheCameraOfTheFramesLastPerspectiveProjection) {
    Vexo::Workload frame;
    frame.begin(nullptr);
    SceneView scene;
    EXPECT_FALSE(Vexo::setCameraFromFrame(scene, frame, float2{}, float2{320.0f, 240.0f}));
    const SceneView reference = camera(false);
    for (int i = 0; i < 2; ++i) {
        frame.viewTransforms.push_back(i == 0 ? float4x4::identity() : reference.view);
        frame.projTransforms.push_back(reference.projection);
    }
    frame.addFramebufferPair(0x100000, 0, 2, 320, 0);
    frame.fbPairs[0].addProjection(1, Vexo::ProjectionType::Perspective);
    frame.fbPairs[0].addProjection(2, Vexo::ProjectionType::Perspective);
    frame.fbPairs[0].addProjection(0, Vexo::ProjectionType::Orthographic); // the HUD
    ASSERT_TRUE(Vexo::setCameraFromFrame(scene, frame, float2{100.0f, 50.0f}, float2{400.0f, 200.0f}));
    EXPECT_EQ(scene.viewOrigin, reference.viewOrigin);
    EXPECT_EQ(scene.viewportOrigin, reference.viewportOrigin);
}

} // namespace
} // namespace scene_view_test
