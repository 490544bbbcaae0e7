// The renderer debugger: the free camera's matrices against a double-precision reference
// and its mouse control, picking against known triangles and rectangles, the call popup
// and the debugger panel driven through a real Dear ImGui context with scripted input,
// over workloads built by hand and one recorded from RDP commands.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <future>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/imgui_driver.h"
#include "../support/rdp_fixture.h"
#include "../support/texture_cache_device.h"
#include "qev/hud/hud_state.h"
#include "qev/hud/port_hud_placement.h"
#include "renderer/app/application.h"
#include "renderer/app/platform_services.h"
#include "renderer/inspector/game_editor.h"
#include "renderer/inspector/game_editor_debugger.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/common/hud_placement.h"
#include "renderer/common/packed_colors.h"
#include "renderer/inspector/debugger_panel.h"
#include "renderer/inspector/draw_call_picking.h"
#include "renderer/interpreter/debugger_state.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/projection_processor.h"
#include "renderer/workloads/workload.h"
#include "temp_folder.h"

namespace debugger_test {
namespace {

using Vexo::CallIndices;
using Vexo::DrawCall;
using Vexo::FixedRect;
using Vexo::float3;
using Vexo::float4;
using Vexo::float4x4;
using Vexo::FreeCamera;
using Vexo::ProjectionType;
using Vexo::Workload;

// ---------------------------------------------------------------- free camera

using Matrix = std::array<std::array<double, 4>, 4>;

// Widening float to double is exact, so the reference calculations start from the very values the
// camera holds and add no rounding of their own at this step.
Matrix toDouble(const float4x4& m) {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = m[i][j];
        }
    }
    return r;
}

// Plain row-by-column product. Points are row vectors here (see transform), so in multiply(a, b)
// the matrix a acts on a point first and b second; swapping the arguments changes the result.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                r[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return r;
}

// Multiplies the row vector p by m, so the translation sits in row 3 and takes effect through
// p[3]. There is no division by w: callers pass 1 there and read the x, y and z results directly.
std::array<double, 4> transform(const std::array<double, 4>& p, const Matrix& m) {
    std::array<double, 4> r{};
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            r[j] += p[k] * m[k][j];
        }
    }
    return r;
}

// The tolerance is absolute and applies to each element. EXPECT rather than ASSERT lets one run
// report all the elements that differ, with their row and column.
void expectNear(const float4x4& actual, const Matrix& expected, double tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "row " << i << " column " << j;
        }
    }
}

// The camera frame of an eye looking at a target, built in double precision.
Matrix lookAtReference(std::array<double, 3> eye, std::array<double, 3> target) {
    // The camera looks along its negative z axis, so its z axis points from the target back to the
    // eye. The two points must differ, or the length below is zero and the division gives no
    // usable axis.
    std::array<double, 3> back{eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double bl = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
    for (double& v : back) {
        v /= bl;
    }
    // This is the cross product of the world's up vector (0, 1, 0) with back, which leaves y at
    // zero and so keeps the horizon level. Looking straight up or down makes both remaining terms
    // zero, so the reference doesn't cover those directions.
    std::array<double, 3> right{back[2], 0.0, -back[0]};
    const double rl = std::sqrt(right[0] * right[0] + right[2] * right[2]);
    right[0] /= rl;
    right[2] /= rl;
    // The cross product of back and right. Both are unit length and perpendicular, so up needs no
    // normalising.
    const std::array<double, 3> up{back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                                   back[0] * right[1] - back[1] * right[0]};
    // The rows are the camera's axes in world space and the last row is the eye. That makes this
    // the inverse view, which takes camera space to world space, and it is compared with
    // inverseView rather than view.
    return Matrix{{{right[0], right[1], right[2], 0.0},
                   {up[0], up[1], up[2], 0.0},
                   {back[0], back[1], back[2], 0.0},
                   {eye[0], eye[1], eye[2], 1.0}}};
}

// One camera goes through three steps in turn, so the move starts from the looked-at pose and the
// rotation from the moved one. Each expected matrix is built from a copy taken just before its
// step; inserting a step between a copy and its check would break the comparison.
TEST(FreeCamera, LookAtMoveAndRotateMatchADoubleReference) {
    FreeCamera camera;
    camera.lookAt(float3{10.0f, 5.0f, 20.0f}, float3{0.0f, 0.0f, 0.0f});
    const Matrix frame = lookAtReference({10, 5, 20}, {0, 0, 0});
    expectNear(camera.inverseView, frame, 1e-5);
    // The view takes the eye to the origin and the target onto the negative z axis.
    const auto eye = transform({10, 5, 20, 1}, toDouble(camera.view));
    EXPECT_NEAR(eye[0], 0.0, 1e-4);
    EXPECT_NEAR(eye[1], 0.0, 1e-4);
    EXPECT_NEAR(eye[2], 0.0, 1e-4);
    const auto target = transform({0, 0, 0, 1}, toDouble(camera.view));
    EXPECT_NEAR(target[0], 0.0, 1e-4);
    EXPECT_NEAR(target[1], 0.0, 1e-4);
    // The target ends up at its distance from the eye: 10² + 5² + 20² = 525, about 22.91 units in
    // front, which is negative z in camera space.
    EXPECT_NEAR(target[2], -std::sqrt(525.0), 1e-4);

    // A move adds the delta to every camera-space point: the view gains a translation row.
    const Matrix before = toDouble(camera.view);
    camera.move(float3{1.0f, -2.0f, 3.0f});
    // The translation stands to the right of the earlier view, so it acts after it, in camera
    // space. On the left it would shift the world before the view turned it, which gives another
    // result for a tilted camera.
    Matrix translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, -2, 3, 1}}};
    expectNear(camera.view, multiply(before, translation), 1e-4);
    // The move has to update both matrices. If just one of them changed, their product would no
    // longer be the identity and the later rotation, which is checked through inverseView, would
    // start from a stale pose.
    expectNear(camera.view * camera.inverseView, Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
               1e-5);

    // A rotation turns the axes in place: N = Rx(pitch) R Ry(yaw), the eye kept.
    const Matrix axes = toDouble(camera.inverseView);
    const double yaw = 0.3;
    const double pitch = -0.2;
    camera.rotate(static_cast<float>(yaw), static_cast<float>(pitch));
    const Matrix ry{
        {{std::cos(yaw), 0, std::sin(yaw), 0}, {0, 1, 0, 0}, {-std::sin(yaw), 0, std::cos(yaw), 0}, {0, 0, 0, 1}}};
    const Matrix rx{{{1, 0, 0, 0},
                     {0, std::cos(pitch), -std::sin(pitch), 0},
                     {0, std::sin(pitch), std::cos(pitch), 0},
                     {0, 0, 0, 1}}};
    // The eye row is cleared before the products are formed, as the yaw on the right would
    // otherwise swing the eye around the world's origin instead of turning the camera on the spot.
    Matrix upper = axes;
    upper[3] = {0, 0, 0, 1};
    // The rows are the camera's axes, so the pitch on the left turns them about the camera's own x
    // axis, while the yaw on the right turns them about the world's y axis.
    Matrix expected = multiply(multiply(rx, upper), ry);
    // The position from before the rotation goes back unchanged, so the check also covers that the
    // eye has not moved.
    expected[3] = axes[3];
    expectNear(camera.inverseView, expected, 1e-5);
}

// Builds a projection from known planes and a known angle, then expects the camera to work them
// back out of the matrix alone, next to taking over the view and the projection unchanged.
TEST(FreeCamera, SeedingFromAPerspectiveProjectionRecoversItsPlanesAndFieldOfView) {
    Workload workload;
    workload.reset();
    const float near = 10.0f;
    const float far = 5000.0f;
    const float fov = 1.1f;
    // The vertical scale is the cotangent of half the field of view. The horizontal one below is
    // 0.75 of it, for a 4:3 picture, so an angle derived from the wrong one of the two would fail
    // the check.
    const float f = 1.0f / std::tan(fov / 2.0f);
    float4x4 projection;
    projection[0][0] = f * 0.75f;
    projection[1][1] = f;
    // Maps the near plane to -1 and the far plane to 1 after the division by w. Here the entry is
    // about -1.004008 and [3][2] about -20.04008; dividing the latter by the former minus 1 gives
    // 10, and by the former plus 1 gives 5000.
    projection[2][2] = (near + far) / (near - far);
    projection[2][3] = -1.0f;
    projection[3][2] = 2.0f * near * far / (near - far);
    float4x4 view = Vexo::matrixTranslation(float3{0.0f, -3.0f, -40.0f});
    workload.viewTransforms.push_back(view);
    workload.projTransforms.push_back(projection);
    workload.fbPairCount = 1;
    // Index 1 is the view and projection pushed just above, since reset leaves one entry at index
    // 0. With index 0 the camera would be seeded from that one instead.
    workload.fbPairs[0].addProjection(1, ProjectionType::Perspective);

    FreeCamera camera;
    // A leftover from some earlier seeding. It must be replaced by the group of the projection
    // used, which is 0 here.
    camera.groupIndex = 4;
    camera.setFromProjection(workload, 0, 0);
    EXPECT_TRUE(camera.enabled);
    EXPECT_EQ(camera.groupIndex, 0u);
    EXPECT_EQ(camera.view, view);
    EXPECT_EQ(camera.projection, projection);
    EXPECT_NEAR(camera.nearPlane, near, 1e-2);
    // The tolerance is far wider than for the near plane because the far plane depends on the
    // small difference between the matrix entry and -1, about 0.004, where a float has few digits
    // left.
    EXPECT_NEAR(camera.farPlane, far, 1.0);
    EXPECT_NEAR(camera.fieldOfView, fov, 1e-5);
    // The view moves the world by -40 along z, so the eye itself stands at +40.
    EXPECT_NEAR(camera.inverseView[3][2], 40.0f, 1e-4);
}

// Each case starts from a fresh camera at (0, 0, 100) and makes the same drag, with just the keys
// and buttons changed. Pan and dolly are told apart by where the eye goes, a turn by the eye
// staying while the axes change.
TEST(FreeCamera, MouseDragsPanDollyAndTurnOnlyWithTheMiddleButtonOverTheGame) {
    struct Case {
        const char* what;
        // The rows fill this in the order middle button, cursor over an inspector window, left
        // control, left alt. With both keys held control wins: that row expects a dolly and no
        // turn.
        Vexo::FreeCameraInput input;
        bool moves;
        bool turns;
    };
    const Case cases[] = {
        {"pan", {true, false, false, false}, true, false},
        {"dolly with left control", {true, false, true, false}, true, false},
        {"dolly with both left keys", {true, false, true, true}, true, false},
        {"turn with left alt", {true, false, false, true}, false, true},
        {"middle button up", {false, false, false, false}, false, false},
        {"over an inspector window", {true, true, false, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeCamera camera;
        camera.enabled = true;
        camera.lookAt(float3{0.0f, 0.0f, 100.0f}, float3{0.0f, 0.0f, 0.0f});
        const FreeCamera before = camera;
        const Vexo::CursorPosition next = camera.updateFromMouse({100, 100}, {300, 150}, {1000, 500}, c.input);
        EXPECT_EQ(next, (Vexo::CursorPosition{300, 150})) << "the cursor is returned in every case";
        // The drag as a share of the window: (300 - 100) / 1000 = 0.2 across and (150 - 100) / 500
        // = 0.1 down. Dividing each axis by its own size makes the result independent of the
        // window's size.
        const float dx = 0.2f;
        const float dy = 0.1f;
        // A fifth of the distance between the planes a new camera has, 1 and 1000, which is 199.8
        // units for a drag across the whole window. A pan thus ends at x = -39.96 and y = 19.98,
        // and a dolly at z = 100 - 199.8 * 0.3 = 40.06.
        const float speed = (1000.0f - 1.0f) / 5.0f;
        const float eyeX = camera.inverseView[3][0];
        const float eyeY = camera.inverseView[3][1];
        const float eyeZ = camera.inverseView[3][2];
        if (!c.moves && !c.turns) {
            // Compares the whole view exactly, without a tolerance, as an ignored drag must not
            // touch the matrix at all.
            EXPECT_EQ(camera.view, before.view);
            continue;
        }
        if (c.turns) {
            EXPECT_NEAR(eyeZ, 100.0f, 1e-3) << "the eye stays in place";
            EXPECT_NE(camera.inverseView[0][0], before.inverseView[0][0]);
            continue;
        }
        if (c.input.leftControl) {
            // The camera moves by -t in its own frame: forward along -z for a drag right and down.
            EXPECT_NEAR(eyeZ, 100.0f - speed * (dx + dy), 1e-2);
            EXPECT_NEAR(eyeX, 0.0f, 1e-3);
        } else {
            // The camera goes against the drag, so the picture follows the cursor: a drag to the
            // right moves the eye left. Screen y grows downwards, so a drag down moves the eye up.
            EXPECT_NEAR(eyeX, -speed * dx, 1e-2);
            EXPECT_NEAR(eyeY, speed * dy, 1e-2);
            EXPECT_NEAR(eyeZ, 100.0f, 1e-3);
        }
    }
}

// The stamp is the block of bytes in which the camera is handed on. The first check reads one
// taken while the camera is off, the rest one taken while it is on.
TEST(FreeCamera, TheStampCarriesTheCameraOnlyWhileEnabled) {
    FreeCamera camera;
    camera.lookAt(float3{1.0f, 2.0f, 3.0f}, float3{0.0f, 0.0f, 0.0f});
    camera.projection[0][0] = 2.0f;
    camera.groupIndex = 3;
    EXPECT_FALSE(Vexo::readFreeCamera(camera.stamp()).enabled);
    camera.enabled = true;
    const std::vector<uint8_t> block = camera.stamp();
    ASSERT_EQ(block.size(), Vexo::FreeCameraBlock::Size);
    const Vexo::FreeCameraStamp stamp = Vexo::readFreeCamera(block);
    EXPECT_TRUE(stamp.enabled);
    EXPECT_EQ(stamp.groupIndex, 3u);
    EXPECT_EQ(stamp.view, camera.view);
    EXPECT_EQ(stamp.projection, camera.projection);
    // Copied out with memcpy, since a byte vector may not simply be read as floats. It also pins
    // the layout: three floats lie next to each other from NearPlaneOffset on, and any reader of
    // the block depends on that.
    float planes[3];
    std::memcpy(planes, block.data() + Vexo::FreeCameraBlock::NearPlaneOffset, sizeof(planes));
    EXPECT_EQ(planes[0], 1.0f);
    EXPECT_EQ(planes[1], 1000.0f);
    EXPECT_EQ(planes[2], 0.75f);
}

// The camera's stamp as the workload thread reads it: while on, the perspective
// projections of its group are processed with its view, moved by a drag; once off, the
// game's view is processed again.
TEST(FreeCamera, AMovedCameraReplacesTheGamesViewInProjectionProcessingOnlyWhileOn) {
    // The placement is global to the process, so the test puts it back to null at its end. The
    // queue and the processor live in the inner block and are gone by then.
    qev::install_hud_placement();
    qev::hud_set_game_state(0);
    {
        Vexo::WorkloadQueue queue;
        for (Workload& w : queue.workloads) {
            w.reset();
            w.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
            // Rectangles are in quarter pixels, so this is the full 320 x 240 picture.
            w.fbPairs[0].scissorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
            w.viewportOrigins.push_back(Vexo::NoAlignment);
        }
        Workload& w = queue.workloads[0];
        const float4x4 gameView = Vexo::matrixTranslation(float3{0.0f, -2.0f, -30.0f});
        float4x4 gameProjection;
        // With [2][2] = -1.01 and [3][2] = -2.01 the planes are -2.01 / -2.01 = 1 and -2.01 /
        // -0.01 = 201, a valid perspective from which the camera can be seeded below.
        gameProjection[0][0] = 1.5f;
        gameProjection[1][1] = 2.0f;
        gameProjection[2][2] = -1.01f;
        gameProjection[2][3] = -1.0f;
        gameProjection[3][2] = -2.01f;
        w.viewTransforms.push_back(gameView);
        w.projTransforms.push_back(gameProjection);
        // View first, then projection, as points are row vectors. The stored product has to agree
        // with the two matrices pushed before it.
        w.viewProjTransforms.push_back(gameView * gameProjection);
        w.viewports.push_back({{160.0f, -120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
        w.clipRatios.push_back({1, 1, -1, -1});
        w.viewportOrigins.push_back(Vexo::NoAlignment);
        w.matrixGroups.push_back(Vexo::MatrixGroup::defaults());
        w.projectionGroupIndices.push_back(static_cast<uint32_t>(w.matrixGroups.size() - 1));
        // The index of the entries just appended. The projection refers to its view through t, and
        // the checks at the end read the processed view at the same place.
        const auto t = static_cast<uint32_t>(w.viewTransforms.size() - 1);
        const uint32_t index = w.fbPairs[0].addProjection(t, ProjectionType::Perspective);
        DrawCall call;
        call.rect = FixedRect(0, 0, 320 * 4, 240 * 4);
        call.triangleCount = 1;
        w.fbPairs[0].projections[index].drawCalls.push_back(call);
        w.fbPairs[0].projections[index].rect = call.rect;

        Vexo::FrameMatching current;
        current.workloadMatchings.assign(4, Vexo::WorkloadMatching());
        current.workloadIndices = {0};
        // The processor is given the projection through this group, so its perspective handling
        // reaches it without a real frame match having been run.
        current.perspectiveGroups.push_back({Vexo::ProjectionRef{0, 0, index}});
        Vexo::ProjectionProcessorArgs args;
        args.queue = &queue;
        args.currentMatching = &current;
        args.aspectRatioScale = 4.0f / 3.0f;
        Vexo::ProjectionProcessor processor;

        FreeCamera camera;
        camera.setFromProjection(w, 0, index);
        // The seeded view has the translation (0, -2, -30), and the move makes it (12, -2, -30).
        // Without the move the camera's view would equal the game's, and the test couldn't tell
        // which of them was used.
        camera.move(float3{12.0f, 0.0f, 0.0f});
        // The stamp holds the camera as it was at this call. A later change to the camera has no
        // effect on the workload until it is stamped again, which is why the switch-off below
        // repeats this line.
        w.cameraBlock = camera.stamp();
        processor.process(args);
        EXPECT_EQ(processor.transforms(0).views[t], camera.view) << "drawn from the camera's place";
        EXPECT_NE(camera.view, gameView);

        camera.enabled = false;
        w.cameraBlock = camera.stamp();
        processor.process(args);
        // The processor is the same as before, so this also shows that nothing of the camera stays
        // behind in it from the first pass.
        EXPECT_EQ(processor.transforms(0).views[t], gameView) << "the game's view is back, unchanged";
    }
    qev::hud_set_game_state(0);
    Vexo::installHudPlacement(nullptr);
}

// ---------------------------------------------------------------- hand-built workloads

/// A workload of one pair: a perspective projection whose calls draw the given screen
/// triangles, a rectangle projection of the given rectangles and a triangle projection of
/// raw triangles.
struct FrameBuilder {
    // Keeps the workload's lists and counters in step while a test adds projections and calls
    // directly. The calls bypass the recorder, so anything the recorder would count or number is
    // done here by hand.
    Workload workload;

    FrameBuilder() {
        workload.reset();
        workload.fbPairCount = 1;
        workload.fbPairs[0].colorImage = {0x100000, 0, 2, 320};
        workload.fbPairs[0].depthImageAddress = 0x180000;
    }

    Vexo::Projection& projection(ProjectionType type) {
        Vexo::FramebufferPair& pair = workload.fbPairs[workload.fbPairCount - 1];
        // Room for every projection a test makes, so the references it keeps stay valid.
        if (pair.projections.empty()) {
            // Sixteen per pair is therefore the limit: one more would reallocate the list and
            // leave the references returned earlier dangling.
            pair.projections.reserve(16);
        }
        pair.addProjection(0, type);
        // The new projection belongs to the last counted pair. To fill a second pair, a test first
        // raises fbPairCount and appends the pair.
        return pair.projections.back();
    }
    // Screen triangles, corner by corner (x, y, depth), as one draw call.
    void screenCall(Vexo::Projection& into, const std::vector<float3>& corners) {
        Vexo::VertexLists& l = workload.vertexLists;
        DrawCall call;
        // The first index counts face indices, not vertices, so it must be read before the loop
        // appends this call's corners.
        call.firstVertexIndex = static_cast<uint32_t>(l.faceIndices.size());
        call.triangleCount = static_cast<uint32_t>(corners.size() / 3);
        for (const float3& c : corners) {
            // Each corner gets a vertex of its own, even where two corners are equal, so the new
            // index is the size of the position list before the push below.
            l.faceIndices.push_back(static_cast<uint32_t>(l.positions.size()));
            l.positions.push_back(c);
            // The remaining lists are parallel to the positions and indexed by vertex number. Each
            // needs one entry per corner, or the vertices of later calls would be paired with the
            // wrong data.
            l.textureCoordinates.push_back({});
            l.colors.push_back({1, 2, 3, 4});
            l.viewProjIndices.push_back(0);
            l.worldIndices.push_back(0);
            l.fogIndices.push_back(0);
            l.lightIndices.push_back(0);
            l.lightCounts.push_back(0);
            l.lookAtIndices.push_back(0);
            l.transformedPositions.push_back({});
            // The screen position carries the pixel coordinates and the depth directly, so the
            // tests choose what lies under the cursor without passing through any transform.
            l.screenPositions.push_back(float4{c.x, c.y, c.z, 0.0f});
        }
        into.drawCalls.push_back(call);
        // The call went straight into the list, so the workload's total is raised here. Picking
        // derives a rectangle's depth from this total, and the panel limits its draw call setting
        // by it.
        ++workload.drawCallCount;
    }
    void rectangleCall(Vexo::Projection& into, FixedRect rect) {
        DrawCall call;
        call.rect = rect;
        // A rectangle is counted as two triangles, though it adds no vertices: it is described by
        // its rect alone, in quarter pixels.
        call.triangleCount = 2;
        into.drawCalls.push_back(call);
        ++workload.drawCallCount;
    }
    // Raw triangles are numbered after every face index: call this after the screen calls.
    void rawCall(Vexo::Projection& into, const std::vector<float3>& corners) {
        DrawCall call;
        // In the picking test the screen calls add 3 + 3 + 3 + 3 + 6 = 18 face indices, so the
        // first raw corner there is number 18. Further raw calls continue from the raw corners
        // already stored.
        call.firstVertexIndex =
            static_cast<uint32_t>(workload.vertexLists.faceIndices.size() + workload.rawTrianglePositions.size());
        call.triangleCount = static_cast<uint32_t>(corners.size() / 3);
        for (const float3& c : corners) {
            workload.rawTrianglePositions.push_back(float4{c.x, c.y, c.z, 1.0f});
            workload.rawTriangleTexcoords.push_back({});
            workload.rawTriangleColors.push_back({});
        }
        into.drawCalls.push_back(call);
        ++workload.drawCallCount;
    }
};

// Drops the depths but keeps the order, so a comparison with its result checks both which calls
// were hit and in which sequence.
std::vector<CallIndices> indicesOf(const std::vector<Vexo::CallPick>& picks) {
    std::vector<CallIndices> result;
    for (const Vexo::CallPick& pick : picks) {
        result.push_back(pick.indices());
    }
    return result;
}

// All the calls overlap around (20, 20), so one query shows which are hit and which are left out.
// The hits come back in recorded order, not sorted by depth; the nearest-first order belongs to
// the popup.
TEST(DrawCallPicking, HitsFollowTheTrianglesRectanglesAndDepthsUnderTheCursor) {
    FrameBuilder frame;
    Vexo::Projection& perspective = frame.projection(ProjectionType::Perspective);
    // Call 0: a near triangle over (10..50, 10..50); call 1: a far one over the same place;
    // call 2: degenerate; call 3: depth out of range; call 4: two triangles, the second near.
    frame.screenCall(perspective, {{10, 10, 0.2f}, {50, 10, 0.2f}, {10, 50, 0.2f}});
    frame.screenCall(perspective, {{0, 0, 0.8f}, {60, 0, 0.8f}, {0, 60, 0.8f}});
    // The three corners lie on one line that passes through (20, 20). Having no area, the triangle
    // is still no hit.
    frame.screenCall(perspective, {{0, 0, 0.1f}, {30, 30, 0.1f}, {60, 60, 0.1f}});
    frame.screenCall(perspective, {{0, 0, 1.5f}, {60, 0, 1.5f}, {0, 60, 1.5f}});
    frame.screenCall(
        perspective,
        {{100, 100, 0.5f}, {110, 100, 0.5f}, {100, 110, 0.5f}, {0, 0, 0.6f}, {60, 0, 0.6f}, {0, 60, 0.6f}});
    Vexo::Projection& rectangles = frame.projection(ProjectionType::Rectangle);
    frame.rectangleCall(rectangles, FixedRect(0, 0, 80, 80)); // (0..20, 0..20) pixels, both edges in
    frame.rectangleCall(rectangles, FixedRect(80, 80, 0, 0)); // inverted: never hit
    Vexo::Projection& raw = frame.projection(ProjectionType::Triangle);
    // The point (20, 20) lies exactly on this triangle's long side, where x + y = 40, so the
    // expected hit also shows that a triangle's edge counts as covered.
    frame.rawCall(raw, {{0, 0, 0.3f}, {40, 0, 0.3f}, {0, 40, 0.3f}});

    const std::vector<Vexo::CallPick> hits = Vexo::drawCallsAt(frame.workload, 20.0f, 20.0f);
    EXPECT_EQ(indicesOf(hits), (std::vector<CallIndices>{{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 1, 0}, {0, 2, 0}}));
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_FLOAT_EQ(hits[0].depth, 0.2f);
    // The first triangle of call 4 lies around (100, 100) and misses, so the depth has to come
    // from the second.
    EXPECT_FLOAT_EQ(hits[2].depth, 0.6f) << "the first covering triangle of the call";
    // The rectangle is the sixth call of eight recorded: 1 - 5 / 8.
    EXPECT_FLOAT_EQ(hits[3].depth, 1.0f - 5.0f / 8.0f);
    EXPECT_FLOAT_EQ(hits[4].depth, 0.3f);

    // The rectangle's right and bottom edges count; one quarter pixel further does not.
    EXPECT_EQ(indicesOf(Vexo::drawCallsAt(frame.workload, 20.0f, 20.0f)).size(), 5u);
    // The edge is at 80 quarter pixels and the cursor at 81. This and the next query use y = 5,
    // well inside the rectangle, so that the right edge alone decides.
    const auto pastEdge = indicesOf(Vexo::drawCallsAt(frame.workload, 20.25f, 5.0f));
    EXPECT_EQ(std::count(pastEdge.begin(), pastEdge.end(), CallIndices{0, 1, 0}), 0);
    const auto onEdge = indicesOf(Vexo::drawCallsAt(frame.workload, 20.0f, 5.0f));
    EXPECT_EQ(std::count(onEdge.begin(), onEdge.end(), CallIndices{0, 1, 0}), 1);
    EXPECT_TRUE(Vexo::drawCallsAt(frame.workload, 300.0f, 200.0f).empty());
}

// Repeats the hash Dear ImGui makes for an integer id pushed on its id stack. The seed is the id
// of the enclosing scope, so nested scopes are built by feeding one result into the next call.
ImGuiID intScope(ImGuiID seed, int n) {
    return ImHashData(&n, sizeof(n), seed);
}
// The same for a text label. A length of 0 means the text ends at its null character, and the
// visible label is part of the id, so a reworded label needs the same change in the tests that
// click it.
ImGuiID labelScope(ImGuiID seed, const char* label) {
    return ImHashStr(label, 0, seed);
}

// The popup drawn every frame, with the picking of a right click the test asks for.
struct PopupView {
    Vexo::DebuggerState debugger;
    FrameBuilder frame;
    // A request for one frame: the callback clears it before picking, so later frames draw the
    // popup without picking again.
    bool pickNext = false;
    float x = 0.0f;
    float y = 0.0f;
    bool returned = false;
    // Declared last, so everything the callback reaches is constructed before the driver and
    // destroyed after it. Picking comes before the drawing in the same frame, and both run inside
    // the driver's window, which gives the popup its id.
    test::ImGuiDriver driver{[this] {
        if (pickNext) {
            pickNext = false;
            Vexo::pickDrawCalls(debugger, frame.workload, x, y);
        }
        returned = Vexo::drawCallIndicesPopup(debugger, frame.workload);
    }};

    ImGuiWindow* popup() const {
        // A popup's window is named after its id.
        char name[32];
        ImFormatString(name, sizeof(name), "##Popup_%08x", labelScope(driver.testWindow()->ID, "##popupCallindices"));
        ImGuiWindow* w = driver.window(name);
        // Dear ImGui keeps the window object after a popup closes, so finding it by name is not
        // enough; Active tells whether it is still being drawn.
        return w != nullptr && w->Active ? w : nullptr;
    }
    // Needs an open popup, as popup() is dereferenced without a check. The tests assert that it is
    // open before they ask for an entry.
    ImGuiID entry(const std::string& label) const { return ImHashStr(label.c_str(), 0, popup()->ID); }
};

// Follows one popup from picking to closing. The frames between the steps matter: the list, the
// highlight and the reveal request are results of drawing the popup, not of the click alone.
TEST(CallIndicesPopup, APickListsTheHitsNearestFirstHighlightsTheHoveredOneAndRevealsTheClickedOne) {
    PopupView view;
    Vexo::Projection& perspective = view.frame.projection(ProjectionType::Perspective);
    view.frame.screenCall(perspective, {{0, 0, 0.9f}, {60, 0, 0.9f}, {0, 60, 0.9f}});
    view.frame.screenCall(perspective, {{0, 0, 0.1f}, {60, 0, 0.1f}, {0, 60, 0.1f}});
    view.frame.workload.fbPairCount = 2;
    // The added pair has to match the raised count, as projection() takes the pair at fbPairCount
    // - 1. The rectangles below therefore go into pair 1.
    view.frame.workload.fbPairs.emplace_back();
    Vexo::Projection& rectangles = view.frame.projection(ProjectionType::Rectangle);
    for (int i = 0; i < 4; ++i) {
        // Covers 0 to 100 pixels on both axes, so the click at (10, 10) hits all four and the one
        // at (300, 300) misses them.
        view.frame.rectangleCall(rectangles, FixedRect(0, 0, 400, 400));
    }

    // A click on nothing opens nothing.
    view.x = 300.0f;
    view.y = 300.0f;
    view.pickNext = true;
    view.driver.frame();
    // The second frame gives a popup opened in the first one time to show, so its absence means
    // that none was opened.
    view.driver.frame();
    EXPECT_EQ(view.popup(), nullptr);

    view.x = 10.0f;
    view.y = 10.0f;
    view.pickNext = true;
    view.driver.frame();
    view.driver.frame();
    ASSERT_NE(view.popup(), nullptr);
    // Depths: 0.1, the rectangles 1 - 5/6 up to 1 - 2/6 (later ones nearer), 0.9.
    EXPECT_EQ(view.debugger.popupCalls,
              (std::vector<CallIndices>{{0, 0, 1}, {1, 0, 3}, {1, 0, 2}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(view.returned);

    const std::string label = "Framebuffers #1 - Rectangle #0 - Call #3";
    // The label contains the call's indices, so the id found by the label and the call expected to
    // be hovered must name the same call.
    ASSERT_TRUE(view.driver.hover(view.entry(label), view.popup()));
    EXPECT_EQ(view.debugger.hoveredCall, (CallIndices{1, 0, 3}));
    EXPECT_EQ(view.frame.workload.fbPairs[1].projections[0].drawCalls[3].highlightColor, Vexo::drawCallHighlightColor);
    EXPECT_EQ(Vexo::drawCallHighlightColor, Vexo::float4ToRGBA32(float4{1.0f, 0.0f, 1.0f, 0.5f}));

    // A leftover from an earlier reveal. Choosing a call in the popup must set it back to -1, or
    // the panel would also reveal a load operation nobody asked for.
    view.debugger.revealLoadOperation = 5;
    ASSERT_TRUE(view.driver.click(view.entry(label), view.popup()));
    view.driver.frame();
    EXPECT_EQ(view.popup(), nullptr) << "a click closes the popup";
    EXPECT_TRUE(view.returned) << "until the panel clears the request";
    EXPECT_TRUE(view.debugger.revealRequested);
    EXPECT_EQ(view.debugger.revealCall, (CallIndices{1, 0, 3}));
    EXPECT_EQ(view.debugger.revealLoadOperation, -1);
    EXPECT_TRUE(view.debugger.popupCalls.empty()) << "emptied once the popup is found closed";
    EXPECT_EQ(view.debugger.hoveredCall, CallIndices{});
}

TEST(CallIndicesPopup, LabelsNameEveryProjectionTypeAndEntriesOfMissingCallsStayListed) {
    FrameBuilder frame;
    const ProjectionType types[] = {ProjectionType::Perspective, ProjectionType::Orthographic,
                                    ProjectionType::Rectangle, ProjectionType::Triangle, ProjectionType::None};
    // Adds one projection of each type in the order of the array, so a projection's index in the
    // labels below equals its type's place there.
    for (ProjectionType type : types) {
        frame.projection(type);
    }
    EXPECT_EQ(Vexo::framebufferPairLabel(0), "Framebuffers #0");
    EXPECT_EQ(Vexo::projectionLabel(frame.workload, 0, 0), "Perspective #0");
    EXPECT_EQ(Vexo::projectionLabel(frame.workload, 0, 1), "Orthographic #1");
    EXPECT_EQ(Vexo::projectionLabel(frame.workload, 0, 2), "Rectangle #2");
    EXPECT_EQ(Vexo::projectionLabel(frame.workload, 0, 3), "Triangle #3");
    EXPECT_EQ(Vexo::projectionLabel(frame.workload, 0, 4), "Unknown #4");
    // Pair 0 and its projection 0 exist but hold no calls, while in the next line the pair itself
    // is beyond the count. Both must be answered with false instead of reading past a list.
    EXPECT_FALSE(Vexo::callExists(frame.workload, {0, 0, 0}));
    EXPECT_FALSE(Vexo::callExists(frame.workload, {1, 0, 0}));
    // The order is by pair, then projection, then call: the call number 9 does not outweigh the
    // smaller projection index 1.
    EXPECT_TRUE(CallIndices({0, 1, 9}) < CallIndices({0, 2, 0}));
    EXPECT_TRUE(CallIndices({0, 2, 0}) < CallIndices({1, 0, 0}));
}

// ---------------------------------------------------------------- the panel

/// Writes the next save dialog's path; empty = cancelled.
struct ScriptedSaveDialog final : Vexo::FileDialogBackend {
    // The path must be set before the click that opens the dialog, because show answers at once
    // with whatever is stored here.
    std::filesystem::path next;
    std::vector<std::vector<Vexo::FileFilter>> asked;
    std::filesystem::path show(Kind, const std::vector<Vexo::FileFilter>& filters) override {
        // Noted even when the answer is a cancel, so a test can tell a cancelled dialog from one
        // that was never opened.
        asked.push_back(filters);
        return next;
    }
};

/// The panel drawn alone inside the driver's window, over a workload the test fills.
struct PanelView {
    Vexo::DebuggerState debugger;
    FrameBuilder frame;
    Vexo::VI vi;
    Vexo::FramebufferManager framebufferManager;
    Vexo::DrawCallKey key;
    bool createPreset = false;
    // Null unless a test supplies a cache. It is read again on each frame, so a test may set it
    // after the panel has been drawn for the first time.
    Vexo::TextureCache* cache = nullptr;
    test::ImGuiDriver driver{
        [this] { debugger.drawPanel(vi, frame.workload, framebufferManager, cache, key, createPreset); }};

    // Runs after the members are constructed, so the driver's context already exists for GetIO.
    // The great height leaves room for a long panel with opened headers.
    PanelView() { ImGui::GetIO().DisplaySize = ImVec2(640.0f, 3000.0f); }

    // Returns the child window the panel draws into. It exists after the first frame, so the
    // helpers below that dereference it need one frame drawn beforehand.
    ImGuiWindow* panel() const { return driver.childWindow(labelScope(driver.testWindow()->ID, "##debugger")); }
    ImGuiID item(const char* label) const { return labelScope(panel()->ID, label); }
    /// The scope of draw call `c` of projection `j` of pair `p`.
    ImGuiID callScope(int p, int j, int c) const {
        // Three nested integer scopes in the order pair, projection, call. The order has to match
        // the panel's own nesting, as each hash seeds the next.
        const ImGuiID pair = intScope(panel()->ID, p);
        const ImGuiID projection = intScope(pair, j);
        return intScope(projection, c);
    }
    /// Opens the headers on the path to a draw call and the call's nodes named, for the
    /// frames that follow.
    void open(int p, int j, int c, std::initializer_list<const char*> nodes) {
        // Writes the open state straight into Dear ImGui's storage, where a header keeps 1 for
        // open and 0 for closed. This replaces a click on each header along the path, which would
        // need the mouse and further frames.
        ImGuiStorage& storage = panel()->StateStorage;
        const ImGuiID pairScope = intScope(panel()->ID, p);
        storage.SetInt(labelScope(pairScope, Vexo::framebufferPairLabel(p).c_str()), 1);
        const ImGuiID projectionScope = intScope(pairScope, j);
        storage.SetInt(labelScope(projectionScope, Vexo::projectionLabel(frame.workload, p, j).c_str()), 1);
        const ImGuiID call = intScope(projectionScope, c);
        storage.SetInt(labelScope(call, ("Call #" + std::to_string(c)).c_str()), 1);
        for (const char* node : nodes) {
            // Reaches the nodes directly in the call's scope. Nodes that sit under a further
            // index, such as the tiles, have another id and are opened by the tests themselves.
            storage.SetInt(labelScope(call, node), 1);
        }
    }
    void openHeader(const char* label) { panel()->StateStorage.SetInt(item(label), 1); }
};

TEST(DebuggerPanel, PauseTogglesOnceAFrameByButtonOrF4AndTheSlidersKeepToTheWorkload) {
    PanelView view;
    view.frame.projection(ProjectionType::Perspective);
    view.driver.frame();
    ASSERT_NE(view.panel(), nullptr);
    EXPECT_TRUE(view.driver.shows("Pause (F4)"));

    ASSERT_TRUE(view.driver.click(view.item("Pause (F4)"), view.panel()));
    EXPECT_TRUE(view.debugger.paused);
    view.driver.frame();
    EXPECT_TRUE(view.driver.shows("Resume (F4)"));

    // F4 alone toggles; F4 together with a click on the button toggles once.
    ImGuiIO& io = ImGui::GetIO();
    // Takes the cursor off the button clicked before, so the key is the sole cause of the next
    // toggle.
    view.driver.parkMouse();
    io.KeysDown[SDL_SCANCODE_F4] = true;
    view.driver.frame();
    io.KeysDown[SDL_SCANCODE_F4] = false;
    view.driver.frame();
    EXPECT_FALSE(view.debugger.paused);
    ASSERT_TRUE(view.driver.hover(view.item("Pause (F4)"), view.panel()));
    // The press gets a frame of its own because a Dear ImGui button acts on the release. F4 goes
    // down together with that release, so both requests arrive in one frame; two toggles would
    // cancel out and leave paused false.
    io.MouseDown[0] = true;
    view.driver.frame();
    io.KeysDown[SDL_SCANCODE_F4] = true;
    io.MouseDown[0] = false;
    view.driver.frame();
    io.KeysDown[SDL_SCANCODE_F4] = false;
    view.driver.frame();
    EXPECT_TRUE(view.debugger.paused) << "one toggle for the click and the key of one frame";

    // Settings of an earlier, larger frame are clamped to this one.
    view.debugger.viewFramebuffer = 5;
    view.debugger.viewDrawCall = 9;
    // Set by hand to make a total of 3 although the frame holds no calls: the setting is limited
    // by this counter, not by the length of the lists.
    view.frame.workload.drawCallCount = 3;
    view.driver.frame();
    EXPECT_EQ(view.debugger.viewFramebuffer, 0);
    EXPECT_EQ(view.debugger.viewDrawCall, 3) << "the total itself is the largest value";
    view.frame.workload.fbPairCount = 0;
    view.debugger.viewAddress = 0x1234;
    view.driver.frame();
    EXPECT_EQ(view.debugger.viewFramebuffer, -1);
    EXPECT_EQ(view.debugger.viewAddress, 0x1234u) << "no pair: kept";
    // The shown number comes from walking the counted pairs, so it is 0 here although
    // drawCallCount is still 3.
    EXPECT_TRUE(view.driver.shows("Draw calls: 0"));
    EXPECT_TRUE(view.driver.shows("Framebuffer Pairs: 0"));
    EXPECT_TRUE(view.driver.shows("RDRAM Synchronizations: 0"));
}

// Drawing the panel also writes a highlight colour into the calls of the workload. The test draws
// a frame after each change of the settings and reads the colours back from the calls.
TEST(DebuggerPanel, TheTintPassCountsTheFrameAndTintsByNativeSamplersOrTransformGroups) {
    PanelView view;
    Workload& w = view.frame.workload;
    Vexo::Projection& perspective = view.frame.projection(ProjectionType::Perspective);
    view.frame.screenCall(perspective, {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}});
    view.frame.screenCall(perspective,
                          {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}, {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}});
    view.frame.screenCall(perspective, {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}});
    Vexo::Projection& rectangles = view.frame.projection(ProjectionType::Rectangle);
    view.frame.rectangleCall(rectangles, FixedRect(0, 0, 8, 8));
    // World transforms 1 and 2: groups 7 and 7; transform 3 ungrouped.
    Vexo::MatrixGroup seven;
    seven.id = 7;
    w.matrixGroups.push_back(seven);
    // Indexed by world transform, with values that index matrixGroups. Transforms 1 and 2 lead to
    // the group pushed above, which has id 7, and transform 3 to the default group at index 0.
    w.modelViewGroupIndices = {0, 1, 1, 0};
    perspective.drawCalls[0].minWorldIndex = 1;
    perspective.drawCalls[1].minWorldIndex = 2;
    perspective.drawCalls[2].minWorldIndex = 3;
    // Tiles: call 0 two native, call 1 one of two, call 2 none of one.
    w.rdpTiles.resize(5);
    // A sampler value other than zero marks a tile as native. Tiles 3 and 4 keep zero, so call 1,
    // with tiles 2 and 3, is mixed, and call 2, with tile 4, has none.
    w.rdpTiles[0].nativeSampler = 1;
    w.rdpTiles[1].nativeSampler = 2;
    w.rdpTiles[2].nativeSampler = 3;
    perspective.drawCalls[0].tileIndex = 0;
    perspective.drawCalls[0].tileCount = 2;
    perspective.drawCalls[1].tileIndex = 2;
    perspective.drawCalls[1].tileCount = 2;
    perspective.drawCalls[2].tileIndex = 4;
    perspective.drawCalls[2].tileCount = 1;
    // A second pair without the flag of the next: the last pair counts as one synchronisation.
    w.fbPairCount = 2;
    w.fbPairs.emplace_back();
    // The flag on pair 1 makes pair 0 count as a synchronisation, and the last pair counts on its
    // own, which gives the 2 expected below.
    w.fbPairs[1].needsEarlierPairs = true;

    // (0, 0, 0) is also "nothing hovered", which leaves the first call's tint alone.
    view.debugger.hoveredCall = {0, 1, 5};
    view.debugger.viewTransformGroups = true;
    view.driver.frame();
    // Reads the colour anew at each call, so it shows the state after the latest frame.
    const auto tint = [&](int c) { return perspective.drawCalls[c].highlightColor; };
    EXPECT_EQ(tint(0), tint(1)) << "equal group ids, equal tints";
    uint32_t seed = 7;
    // The generator advances its seed, so the order of the two draws matters: the first feeds
    // green and the second red. The seed is the group's id, which is why calls of one group share
    // a tint.
    const float r1 = Vexo::nextRandom(seed);
    const float r2 = Vexo::nextRandom(seed);
    EXPECT_EQ(tint(0), Vexo::float4ToRGBA32(float4{0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f}));
    // Without a group the seed is the index of the world transform, here 3. The first draw then
    // goes to blue, so ungrouped calls lean to blue and grouped ones to red.
    uint32_t ungrouped = 3;
    const float u1 = Vexo::nextRandom(ungrouped);
    const float u2 = Vexo::nextRandom(ungrouped);
    EXPECT_EQ(tint(2), Vexo::float4ToRGBA32(float4{0.0f, 0.25f * u2, 0.25f + 0.75f * u1, 0.5f}));
    EXPECT_EQ(rectangles.drawCalls[0].highlightColor, 0u) << "rectangles get no group tint";
    EXPECT_TRUE(view.driver.shows("Draw calls: 4"));
    // The three screen calls have 1 + 2 + 1 triangles and the rectangle adds 2.
    EXPECT_TRUE(view.driver.shows("Triangles: 6"));
    EXPECT_TRUE(view.driver.shows("Framebuffer Pairs: 2"));
    EXPECT_TRUE(view.driver.shows("RDRAM Synchronizations: 2"));

    // Native samplers win over groups; the hovered call keeps the popup's colour.
    view.debugger.viewNativeSamplers = true;
    view.debugger.hoveredCall = {0, 0, 2};
    // Set by hand because the popup, which would write this colour, is not drawn in this view. The
    // panel must leave it alone for the hovered call.
    perspective.drawCalls[2].highlightColor = Vexo::drawCallHighlightColor;
    view.driver.frame();
    // Green means that all tiles of the call are native and blue that some are. The rectangle,
    // which has no tiles, comes out grey.
    EXPECT_EQ(tint(0), Vexo::float4ToRGBA32(float4{0.25f, 0.75f, 0.25f, 0.5f}));
    EXPECT_EQ(tint(1), Vexo::float4ToRGBA32(float4{0.25f, 0.25f, 0.75f, 0.5f}));
    EXPECT_EQ(tint(2), Vexo::drawCallHighlightColor);
    EXPECT_EQ(rectangles.drawCalls[0].highlightColor, Vexo::float4ToRGBA32(float4{0.25f, 0.25f, 0.25f, 0.5f}));
    EXPECT_TRUE(view.driver.shows("Triangles: 6")) << "the hovered call's triangles count";

    view.debugger.viewNativeSamplers = false;
    view.debugger.viewTransformGroups = false;
    view.debugger.viewFramebuffer = 0;
    view.debugger.viewDepthBuffer = true;
    view.driver.frame();
    // With both views off, the panel sets the tint back to 0 instead of leaving the colour of the
    // last frame.
    EXPECT_EQ(tint(0), 0u);
    // The depth address of the selected pair, as FrameBuilder set it.
    EXPECT_EQ(view.debugger.viewAddress, 0x180000u);
}

// Packs different values into the parts of each register, so a wrong shift or mask shows up as a
// wrong number in the text.
TEST(DebuggerPanel, TheVIRegistersReadFieldByField) {
    PanelView view;
    // From the lowest digit up: 0xE holds type 2 and both gamma bits, 0x4 sets serrate and leaves
    // divot clear, 0x2 is the anti-aliasing mode, 0x3 the pixel advance and the top 1 the dither
    // filter.
    view.vi.status = 0x0001324E;
    view.vi.origin = 0x100280;
    view.vi.width = 320;
    // The four parts, from the low end, are 0x39 = 57, 0x22 = 34, 0xA = 10 and 0x3FF = 1023,
    // matching the H sync, colour and V sync widths and the colour start in the list.
    view.vi.burst = (0x3FFu << 20) | (0xAu << 16) | (0x22u << 8) | 0x39u;
    view.vi.hSync = (0x15u << 16) | 0xC15u;
    view.vi.leap = (0xC15u << 16) | 0xC14u;
    view.vi.hStart = (108u << 16) | 748u;
    view.vi.vStart = (37u << 16) | 511u;
    // The offset is the high half divided by 1024: 0x100 gives 0.25. The scale is shown the other
    // way up, as 1024 divided by the low half: 0x200 gives 2.0, and 0x400 in Y gives 1.0.
    view.vi.xScale = (0x100u << 16) | 0x200u;
    view.vi.yScale = 0x400;
    view.driver.frame();
    // The header's state lives in the panel's storage, so a frame must come first to create the
    // panel, and another one after it to draw the opened contents.
    view.openHeader("VI");
    view.driver.frame();
    const char* const lines[] = {"Type:",
                                 "16_BIT",
                                 "Gamma Dither Enable: 1",
                                 "Gamma Correction Enable: 1",
                                 "Divot Enable: 0",
                                 "Serrate: 1",
                                 "Anti-Aliasing Mode:",
                                 "RESAMP_ONLY",
                                 "Pixel Advance: 3",
                                 "Dither Filter: 1",
                                 "Origin: 1049216 / 0x100280",
                                 "Width: 320",
                                 "H Sync Width: 57",
                                 "Color Width: 34",
                                 "V Sync Width: 10",
                                 "Color Start: 1023",
                                 "H Sync: 3093",
                                 "Leap: 21",
                                 "Leap A: 3093",
                                 "Leap B: 3092",
                                 "H Start: 108",
                                 "H End: 748",
                                 "V Start: 37",
                                 "V End: 511",
                                 "X Scale: 2.000000",
                                 "X Offset: 0.250000",
                                 "Y Scale: 1.000000",
                                 "Y Offset: 0.000000"};
    for (const char* line : lines) {
        EXPECT_TRUE(view.driver.shows(line)) << line;
    }
}

TEST(DebuggerPanel, ADrawCallsViewsShowItsRecordAndMakeItsKeyAndShaderDumps) {
    test::TempFolder temp("vexo-debugger-");
    auto dialog = std::make_shared<ScriptedSaveDialog>();
    // The backend is shared by the whole process, so the earlier one is kept and put back when the
    // view is gone.
    auto previous = Vexo::FileDialog::setBackend(dialog);
    {
        PanelView view;
        // Taller than the view's usual display, as this test opens nearly all the nodes of a call
        // at once.
        ImGui::GetIO().DisplaySize = ImVec2(640.0f, 6000.0f);
        Workload& w = view.frame.workload;
        Vexo::Projection& rectangles = view.frame.projection(ProjectionType::Rectangle);
        view.frame.rectangleCall(rectangles, FixedRect(4, 8, 400, 200));
        DrawCall& call = rectangles.drawCalls[0];
        // Stored as 16 bits but meant as signed: it is widened with its sign, so the raw number
        // shows as 4294966272, which is 2^32 - 1024. Divided by 1024 it is the step -1.0, as 512
        // is 0.5 for Dtdy.
        call.rectDsdx = static_cast<uint16_t>(-1024);
        call.rectDtdy = 512;
        // The top byte of the first word is not part of the mode. The panel and the key use
        // 0x127E24, which is 1211940 in the text, while the second word is kept whole.
        call.combine = {0xFC127E24, 0xFFFFF3F9};
        call.otherMode = {0x00504240, 0x00002000}; // force blend, 1-cycle, bilinear
        call.attributesChanged = (1u << 26) | (1u << 3) | (1u << 7);
        // The pair's colour image has 16-bit pixels, so the colour is read from the low half,
        // 0x0001: red, green and blue 0 and the alpha bit set. The high half differs on purpose
        // from that, so reading the wrong half shows.
        call.fillColor = 0xFFFF0001;
        call.tileIndex = 0;
        call.tileCount = 3;
        // Three tiles of which the middle one keeps a hash of zero, so the key made later has to
        // keep a gap rather than close up the list.
        w.drawTiles.resize(3);
        w.drawTiles[0].textureHash = 0x1111;
        w.drawTiles[2].textureHash = 0x3333;
        // The minimum S of 5 is above the maximum of 4, which makes the range empty even though
        // the T values are in order.
        w.drawTiles[2].minTexcoord[0] = 5;
        w.drawTiles[2].minTexcoord[1] = 0;
        w.drawTiles[2].maxTexcoord[0] = 4;
        w.drawTiles[2].maxTexcoord[1] = 8;
        w.drawTiles[0].minTexcoord[0] = 1;
        w.drawTiles[0].minTexcoord[1] = 2;
        w.drawTiles[0].maxTexcoord[0] = 30;
        w.drawTiles[0].maxTexcoord[1] = 40;
        // The raster tiles are indexed like the draw tiles, so both lists need the three entries
        // that the call's tile range names.
        w.rdpTiles.resize(3);
        call.loadOperationStart = 0;
        call.loadOperationCount = 1;
        Vexo::LoadOperation block;
        block.type = Vexo::LoadOperationType::Block;
        block.texture = {0x300000, 0, 2, 32};
        // Texture coordinates of a load are in quarter texels: 1023 is 255.75. For a block load
        // the lrt field holds the DXT value instead, so 0x100 appears as DXT 256.
        block.lrs = 1023;
        block.lrt = 0x100;
        w.loadOperations.push_back(block);

        view.driver.frame();
        view.open(
            0, 0, 0,
            {"Load operation", "Texture tile", "Combine", "Other mode low", "Other mode high", "Triangle contents"});
        // The tile nodes are scoped by their index inside the call.
        ImGuiStorage& storage = view.panel()->StateStorage;
        for (int i = 0; i < 3; ++i) {
            storage.SetInt(labelScope(intScope(view.callScope(0, 0, 0), i), "Texture tile"), 1);
        }
        // Load operations, like tiles, are scoped by their index within the call, so view.open has
        // not reached this node.
        storage.SetInt(labelScope(intScope(view.callScope(0, 0, 0), 0), "Load operation"), 1);
        view.driver.frame();

        const char* const lines[] = {"Draw Attributes Changed",
                                     "Combine",
                                     "Extended",
                                     "Unknown",
                                     "Rect: 4 8 400 200 (1.00 2.00 100.00 50.00)",
                                     "Dsdx: 4294966272 (-1.000000)",
                                     "Dtdy: 512 (0.500000)",
                                     "Triangle count: 2",
                                     "Load operation #0:",
                                     "Address: 0x00300000",
                                     "DXT 256",
                                     "Lower right S 1023 (255.75)",
                                     "Texture tile #2:",
                                     "Min Texcoord: 1 2",
                                     "Max Texcoord: 30 40",
                                     "Combine: 1211940 4294964217",
                                     "Blender cycles used: 1",
                                     "Blender cycles computed: 1",
                                     "Cycle type:",
                                     "G_CYC_1CYCLE",
                                     "G_TF_BILERP",
                                     "Fill color: 0.000000 0.000000 0.000000 1.000000"};
        for (const char* line : lines) {
            EXPECT_TRUE(view.driver.shows(line)) << line;
        }
        // The empty range (5, 0)..(4, 8) of the third tile shows no texcoords: only one pair of lines.
        EXPECT_EQ(view.driver.text().find("MinTexcoord:", view.driver.text().find("MinTexcoord:") + 1),
                  std::string::npos);

        const ImGuiID scope = view.callScope(0, 0, 0);
        // The long nodes closed again, so the mouse finds the buttons below them sooner.
        for (const char* node : {"Other mode low", "Other mode high", "Combine"}) {
            storage.SetInt(labelScope(scope, node), 0);
        }
        for (int i = 0; i < 3; ++i) {
            storage.SetInt(labelScope(intScope(scope, i), "Texture tile"), 0);
        }
        storage.SetInt(labelScope(intScope(scope, 0), "Load operation"), 0);
        // The closed nodes change the layout from this frame on, and the click below needs the new
        // positions.
        view.driver.frame();
        ASSERT_TRUE(view.driver.click(labelScope(scope, "Create draw call mod"), view.panel()));
        EXPECT_TRUE(view.createPreset) << "set in the frame of the press";
        // One slot per tile of the call, by its place in the range, with zeros in the slots left
        // over.
        EXPECT_EQ(view.key.tmemHashes, (std::array<uint64_t, 8>{0x1111, 0, 0x3333, 0, 0, 0, 0, 0}));
        EXPECT_EQ(view.key.combineL, 0x127E24u);
        EXPECT_EQ(view.key.combineH, 0xFFFFF3F9u);
        EXPECT_EQ(view.key.otherModeL, 0x00504240u);
        EXPECT_EQ(view.key.otherModeH, 0x00002000u);
        view.driver.frame();
        EXPECT_FALSE(view.createPreset) << "cleared on every entry";

        // The vertex shader's dump writes the vertex text; a cancelled dialog writes nothing.
        const Vexo::RasterShader::Text text = Vexo::RasterShader::generateShaderText(call.shaderDescription);
        // The path for each click is set just before it. The three dialogs are the vertex shader,
        // the pixel shader and a cancelled pixel shader.
        dialog->next = temp.path() / "vertex.hlsl";
        ASSERT_TRUE(view.driver.click(labelScope(scope, "Dump Vertex Shader"), view.panel()));
        dialog->next = temp.path() / "pixel.hlsl";
        ASSERT_TRUE(view.driver.click(labelScope(scope, "Dump Pixel Shader"), view.panel()));
        dialog->next.clear();
        ASSERT_TRUE(view.driver.click(labelScope(scope, "Dump Pixel Shader"), view.panel()));
        ASSERT_EQ(dialog->asked.size(), 3u);
        EXPECT_EQ(dialog->asked[0][0].description, "HLSL");
        EXPECT_EQ(dialog->asked[0][0].extensions, "hlsl");
        // Opened in binary mode, so the comparison is with the exact bytes on the disk and no line
        // ends are converted.
        const auto read = [](const std::filesystem::path& path) {
            std::ifstream file(path, std::ios::binary);
            std::stringstream s;
            s << file.rdbuf();
            return s.str();
        };
        EXPECT_EQ(read(temp.path() / "vertex.hlsl"), text.vertex);
        EXPECT_EQ(read(temp.path() / "pixel.hlsl"), text.pixel);
        EXPECT_NE(text.vertex, text.pixel);
        // Two files and not three: the cancelled dialog opened but left nothing behind in the
        // folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2);
    }
    Vexo::FileDialog::setBackend(previous);
}

// Puts one texture with known bytes in the cache and gives the call two tiles, one with that
// texture's hash and one with a hash the cache has never seen.
TEST(DebuggerPanel, DumpTMEMWritesTheCachedTexturesBytesAndEndsSilentlyWithoutOne) {
    test::TempFolder temp("vexo-debugger-tmem-");
    auto dialog = std::make_shared<ScriptedSaveDialog>();
    auto previous = Vexo::FileDialog::setBackend(dialog);
    {
        test::TextureCacheWorkers workers;
        Vexo::ShaderLibrary library{false, false};
        // The cache keeps pointers to the workers and the library, so they are declared before it
        // and outlive it.
        Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};
        std::vector<uint8_t> tmem(4096);
        for (size_t i = 0; i < tmem.size(); ++i) {
            // Neighbouring bytes differ by 13 modulo 256, so an offset or swapped bytes in the
            // file would not go unnoticed.
            tmem[i] = static_cast<uint8_t>(i * 13 + 1);
        }
        cache.queueTMEMUpload(0xAB, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
        // Uploads are queued for other threads. Without waiting, the click could come before the
        // texture is in the cache and look like an unknown hash.
        cache.waitForUploads();

        PanelView view;
        Workload& w = view.frame.workload;
        w.submissionFrame = 9;
        Vexo::Projection& rectangles = view.frame.projection(ProjectionType::Rectangle);
        view.frame.rectangleCall(rectangles, FixedRect(0, 0, 4, 4));
        rectangles.drawCalls[0].tileCount = 2;
        w.drawTiles.resize(2);
        w.rdpTiles.resize(2);
        w.drawTiles[0].textureHash = 0xAB;
        w.drawTiles[1].textureHash = 0xCD; // not in the cache
        test::ImGuiDriver& driver = view.driver;
        driver.frame();
        view.open(0, 0, 0, {});
        ImGuiStorage& storage = view.panel()->StateStorage;
        const ImGuiID scope = view.callScope(0, 0, 0);
        for (int i = 0; i < 2; ++i) {
            storage.SetInt(labelScope(intScope(scope, i), "Texture tile"), 1);
        }
        driver.frame();
        dialog->next = temp.path() / "tile.bin";
        // The button lies inside the tile's tree node, and a tree node opens an id scope from its
        // label. The seed is thus the call, then the tile's index, then the node's label.
        const ImGuiID second = labelScope(labelScope(intScope(scope, 1), "Texture tile"), "Dump TMEM");
        const ImGuiID first = labelScope(labelScope(intScope(scope, 0), "Texture tile"), "Dump TMEM");
        view.cache = &cache;
        // The unknown tile is clicked first, while the list of dialogs is still empty, so the
        // empty list proves that this click opened none.
        ASSERT_TRUE(driver.click(second, view.panel()));
        EXPECT_TRUE(dialog->asked.empty()) << "an unknown hash asks for no file";
        ASSERT_TRUE(driver.click(first, view.panel()));
        ASSERT_EQ(dialog->asked.size(), 1u);
        EXPECT_EQ(dialog->asked[0][0].description, "BIN Files");
        EXPECT_EQ(dialog->asked[0][0].extensions, "bin");
        std::ifstream file(temp.path() / "tile.bin", std::ios::binary);
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as the declaration of a function.
        const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, tmem);
        view.cache = nullptr;
    }
    Vexo::FileDialog::setBackend(previous);
}

TEST(DebuggerPanel, TheFrameWideListsShowOnlyWhenRecordedAndAnS2DCommandHighlightsItsCalls) {
    PanelView view;
    Workload& w = view.frame.workload;
    Vexo::Projection& rectangles = view.frame.projection(ProjectionType::Rectangle);
    for (int i = 0; i < 3; ++i) {
        view.frame.rectangleCall(rectangles, FixedRect(0, 0, 4, 4));
    }
    view.driver.frame();
    for (const char* header : {"Warnings", "S2D Commands", "Fog", "Lights", "LookAt", "Modify"}) {
        EXPECT_FALSE(view.driver.shows(header)) << header;
    }

    // Names pair 0 and projection 0 and covers the calls 1 and 2. Call 0 stays outside, which lets
    // the end of the test check that the highlight stops at the group's border.
    w.objectGroups.push_back({0, 0, 1, 2});
    rectangles.drawCalls[1].tileCount = 1;
    w.drawTiles.resize(1);
    w.rdpTiles.resize(1);
    w.drawTiles[0].textureHash = 0xCC;
    w.vertexLists.fogs.push_back({2.5f, -1.0f});
    w.vertexLists.lights.push_back({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 1.0f, 2.0f, 3.0f});
    w.vertexLists.lookAts.push_back({{1, 0, 0}, {0, 1, 0}});
    // The lowest bit tells which part of the vertex is overridden, 1 for Z and 0 for XY, and the
    // rest is the vertex number: (5 << 1) | 1 is Z of vertex 5 and 4 << 1 is XY of vertex 4.
    w.vertexLists.screenOverrides.push_back({(5u << 1) | 1u, 77});
    w.vertexLists.screenOverrides.push_back({4u << 1, 99});
    view.driver.frame();
    for (const char* header : {"S2D Commands", "Fog", "Lights", "LookAt", "Modify"}) {
        view.openHeader(header);
    }
    view.panel()->StateStorage.SetInt(labelScope(intScope(view.panel()->ID, 0), "Command #0"), 1);
    // A call that does not exist, chosen because (0, 0, 0) would count as the hovered first call
    // and exempt it from having its tint reset, which the check on call 0 relies on.
    view.debugger.hoveredCall = {0, 0, 9};
    view.driver.frame();
    const char* const lines[] = {"Fog #0: Mul 2.500000 Offset -1.000000",
                                 "Light #0: DirPos 1.000000 2.000000 3.000000 COL 4.000000", // cut by the window
                                 "LookAt #0: X 1.000000 0.000000 0.000000 Y 0.000000 1.000000 0.000000",
                                 "Modify Z#5: 77 (Raw value)",
                                 "Modify XY#4: 99 (Raw value)",
                                 "Hash: 0x00000000000000cc"};
    for (const char* line : lines) {
        EXPECT_TRUE(view.driver.shows(line)) << line;
    }
    ASSERT_TRUE(view.driver.hover(view.item("S2D Commands"), view.panel()));
    EXPECT_EQ(rectangles.drawCalls[0].highlightColor, 0u);
    EXPECT_EQ(rectangles.drawCalls[1].highlightColor, Vexo::drawCallHighlightColor);
    EXPECT_EQ(rectangles.drawCalls[2].highlightColor, Vexo::drawCallHighlightColor);
}

TEST(DebuggerPanel, AWarningRevealsItsCallAndClosesEveryOtherHeader) {
    PanelView view;
    Workload& w = view.frame.workload;
    Vexo::Projection& first = view.frame.projection(ProjectionType::Perspective);
    view.frame.screenCall(first, {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}});
    Vexo::Projection& second = view.frame.projection(ProjectionType::Rectangle);
    view.frame.rectangleCall(second, FixedRect(0, 0, 4, 4));
    view.frame.rectangleCall(second, FixedRect(0, 0, 4, 4));
    // The warning below names a tile, not a call. The panel has to find the call whose tile range
    // holds it, and this range, starting at 0 with one tile, makes that call (0, 1, 1).
    second.drawCalls[1].tileIndex = 0;
    second.drawCalls[1].tileCount = 1;
    w.drawTiles.resize(1);
    w.rdpTiles.resize(1);
    w.addTileMessage("A tile warning", 0);
    // Refers to tile 7, which lies in no call's range. Clicking it must leave the tile to reveal
    // at -1 instead of picking some other call.
    w.messages.push_back({Vexo::WorkloadMessage::Kind::TextureTile, "Outside every range", {7, 0, 0}});
    view.driver.frame();
    view.open(0, 0, 0, {}); // opened by the developer: the reveal closes it
    view.openHeader("Warnings");
    view.driver.frame();
    view.debugger.revealLoadOperation = 4;

    const ImGuiID panel = view.panel()->ID;
    // Warnings are scoped by their place in the list, so this one, added second, has the scope 1.
    ASSERT_TRUE(view.driver.click(labelScope(intScope(panel, 1), "Outside every range"), view.panel()));
    EXPECT_EQ(view.debugger.revealTextureTile, -1) << "no call holds tile 7";

    // The reveal happens in the click's frame: the panel clears it at its end.
    ASSERT_TRUE(view.driver.click(labelScope(intScope(panel, 0), "A tile warning"), view.panel()));
    EXPECT_EQ(view.debugger.revealCall, (CallIndices{0, 1, 1}));
    EXPECT_EQ(view.debugger.revealTextureTile, 0);
    EXPECT_EQ(view.debugger.revealLoadOperation, 4) << "kept by a tile warning";
    EXPECT_FALSE(view.debugger.revealRequested);
    // The reveal has changed which headers are open. This frame draws the panel in that state, so
    // the text searched below belongs to it.
    view.driver.frame();
    EXPECT_TRUE(view.driver.shows("Texture tile #0:")) << "the revealed call is open";
    EXPECT_FALSE(view.driver.shows("Face Indices Start")) << "the other projection was closed";
}

// ---------------------------------------------------------------- a recorded workload

class RecordedDebugger : public test::RDPFixture {
protected:
    // Bits 20 and 21 of the high other mode word choose the cycle type, and 3 is fill.
    static constexpr uint32_t FillCycle = 3u << 20;

    RecordedDebugger() {
        // The correction of rectangle edges is switched off before any command is recorded, so it
        // can't change the rectangles under test.
        enhancements.fixRectLR = false;
        state.core.enhancementConfig = &enhancements;
        // Size 3 means 32-bit pixels, unlike the hand-built pair with size 2, so fill colours are
        // shown here from the whole 32-bit value.
        rdp().setColorImage(0, 3, 320, 0x100000);
        rdp().setDepthImage(0x180000);
        // The scissor is in quarter pixels: 1280 x 960 is the full 320 x 240 picture.
        rdp().setScissor(0, 0, 0, 1280, 960);
    }

    Vexo::EnhancementConfiguration enhancements;
};

TEST_F(RecordedDebugger, TheViewsOfARecordedFillRectangleShowTheRecordedValues) {
    rdp().setOtherMode(FillCycle, 0);
    rdp().setFillColor(0xFF000080);
    rdp().fillRect(0, 0, 100 * 4, 50 * 4);
    // A colour other than the first call's, so the fill text can only match if the second call is
    // the one opened.
    rdp().setFillColor(0x00FF00FF);
    rdp().fillRect(40, 40, 200, 120);
    rdp().setOtherMode(FillCycle, 0x20);
    rdp().fillRect(0, 0, 8, 8);
    Workload& recorded = workload();
    ASSERT_EQ(recorded.fbPairCount, 1u);
    ASSERT_GE(recorded.fbPairs[0].projections.size(), 1u);
    const Vexo::Projection& projection = recorded.fbPairs[0].projections[0];
    ASSERT_EQ(projection.type, ProjectionType::Rectangle);
    ASSERT_GE(projection.drawCalls.size(), 2u);
    const DrawCall& second = projection.drawCalls[1];

    Vexo::DebuggerState debugger;
    Vexo::VI vi;
    Vexo::DrawCallKey key;
    bool createPreset = false;
    test::ImGuiDriver driver{
        [&] { debugger.drawPanel(vi, recorded, state.framebufferManager, nullptr, key, createPreset); }};
    ImGui::GetIO().DisplaySize = ImVec2(640.0f, 3000.0f);
    // Opens the path to the call as the popup would, by request rather than by writing into the
    // storage, so a single frame is enough to show it.
    debugger.revealCall = {0, 0, 1};
    debugger.revealRequested = true;
    driver.frame();
    EXPECT_FALSE(debugger.revealRequested);
    char rect[96];
    // The text is made from the recorded rectangle rather than from the numbers passed to
    // fillRect, since the recorder may store other edges than the command gave. Only the raw part
    // is matched, not the pixel values behind it.
    std::snprintf(rect, sizeof(rect), "Rect: %d %d %d %d", second.rect.ulx, second.rect.uly, second.rect.lrx,
                  second.rect.lry);
    EXPECT_TRUE(driver.shows(rect)) << rect;
    char fill[96];
    const Vexo::float4 color = Vexo::rgba32ToFloat4(second.fillColor);
    std::snprintf(fill, sizeof(fill), "Fill color: %f %f %f %f", static_cast<double>(color.x),
                  static_cast<double>(color.y), static_cast<double>(color.z), static_cast<double>(color.w));
    EXPECT_TRUE(driver.shows(fill)) << fill << " (a 32-bit colour image)";
    EXPECT_EQ(second.fillColor, 0x00FF00FFu);
    EXPECT_TRUE(driver.shows("Triangle count: 2"));
    EXPECT_TRUE(driver.shows("Call #1"));
    EXPECT_TRUE(driver.shows("Rectangle #0"));
}

// ---------------------------------------------------------------- the game editor's debugger

namespace editor {

// Keeps the application from looking for a data folder or a configuration file, so the result
// doesn't depend on the machine the test runs on.
Vexo::ApplicationConfiguration noFiles() {
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.useConfigurationFile = false;
    return config;
}

// Stands for the interrupt register the application and the state write to. It is shared by the
// tests in this namespace, so a test that reads it clears it first.
uint32_t miInterrupt = 0;
void noInterruptCheck() {}

/// The game editor's window over an application (not set up) whose State records into a
/// workload queue; the test window takes only the display's left strip, so the mouse can
/// be over the game beside the editor.
class EditorWorld {
public:
    // Members are built in the order they are declared, so rdram exists by the time core() takes
    // its address. The application is not set up, so the parts the editor uses are created and
    // linked here by hand.
    EditorWorld() : rdram(0x800000), application(core(), noFiles()) {
        application.sharedResources = std::make_unique<Vexo::SharedResources>();
        application.sharedResources->userConfigApplied = true;
        application.interpreter = std::make_unique<Vexo::Interpreter>();
        application.state = std::make_unique<Vexo::State>(rdram.data(), &miInterrupt, noInterruptCheck);
        application.interpreter->state = application.state.get();
        Vexo::State& s = state();
        s.core.application = &application;
        s.core.userConfig = &application.userConfig;
        s.core.emulatorConfig = &application.emulatorConfig;
        s.core.enhancementConfig = &application.enhancementConfig;
        s.core.shared = application.sharedResources.get();
        s.core.workloadQueue = &queue;
        s.core.interpreter = application.interpreter.get();
        ImGui::GetIO().DisplaySize = ImVec2(1400.0f, 1400.0f);
        // Comes after the links are in place, because the driver's callback uses the state at
        // once. These frames also create the windows that the tests look up by name.
        driver.frame();
        driver.frame();
    }

    Vexo::ApplicationCore core() {
        Vexo::ApplicationCore c;
        c.rdram = rdram.data();
        c.miIntrReg = &miInterrupt;
        c.checkInterrupts = noInterruptCheck;
        return c;
    }
    Vexo::State& state() { return *application.state; }
    ImGuiWindow* editorWindow() const { return driver.window("Game editor"); }
    ImGuiWindow* panel() const {
        // The tab's id is the seed of the panel's id, so the panel is found when the Debugger tab
        // has drawn it. The tests use a null result to tell that another tab is in front.
        const ImGuiID tab = test::ImGuiDriver::idIn(editorWindow()->ID, {"##tabs"}, "Debugger");
        return driver.childWindow(labelScope(tab, "##debugger"));
    }
    bool showDebugger() {
        if (!driver.click(test::ImGuiDriver::idIn(editorWindow()->ID, {"##tabs"}, "Debugger"), editorWindow())) {
            return false;
        }
        driver.frame();
        return panel() != nullptr;
    }
    // The panel must be showing, as its id is read without a check; the tests call showDebugger
    // first.
    bool press(const char* label) { return driver.click(labelScope(panel()->ID, label), panel()); }

    std::vector<uint8_t> rdram;
    Vexo::WorkloadQueue queue;
    Vexo::Application application;
    Vexo::GameEditor editor;
    Vexo::GameEditorDevice device;
    // The sample count is read before the window is drawn, so applyChanges gets the value from
    // before any edit made in this frame. Being the last member, the driver is destroyed before
    // the things its callback uses.
    test::ImGuiDriver driver{[this] {
                                 const int32_t before = application.userConfig.msaaSampleCount();
                                 Vexo::GameEditor::applyChanges(state(), editor.drawWindow(state(), device), before);
                             },
                             420.0f};
};

TEST(GameEditorDebugger, PausingInTheTabHoldsDisplayListsAndRaisesTheInterruptsAtOnce) {
    EditorWorld world;
    ASSERT_TRUE(world.showDebugger());
    ASSERT_TRUE(world.press("Pause (F4)"));
    EXPECT_TRUE(world.state().debugger.paused);
    EXPECT_EQ(world.state().renderingPaused, 1) << "published for the display-list path";

    // The graphics task arrives on the runtime's thread: it is answered without a walk.
    miInterrupt = 0;
    const uint64_t counterBefore = world.state().displayListCounter;
    // Runs on another thread, as display lists do in the game. The get below waits for it to end,
    // so the register and the counter can be read without a race.
    auto task = std::async(std::launch::async,
                           [&] { world.application.processDisplayLists(world.rdram.data(), 0x1000, 0, true); });
    task.get();
    // Both interrupts are raised although nothing was drawn, so the task counts as finished while
    // the picture is held. The unchanged counter shows that the display list was not processed.
    EXPECT_EQ(miInterrupt, Vexo::Application::MiInterruptDP | Vexo::Application::MiInterruptSP);
    EXPECT_EQ(world.state().displayListCounter, counterBefore);

    ASSERT_TRUE(world.press("Resume (F4)"));
    EXPECT_EQ(world.state().renderingPaused, 0);
}

TEST(GameEditorDebugger, TheFreeCameraMovesWithAMiddleDragOverTheGameAndTheGamesViewReturnsWhenOff) {
    EditorWorld world;
    Workload& frame = world.queue.currentWorkload();
    frame.reset();
    frame.addFramebufferPair(0x100000, 0, 2, 320, 0x180000);
    const float4x4 gameView = Vexo::matrixTranslation(float3{0.0f, 0.0f, -50.0f});
    float4x4 gameProjection;
    gameProjection[0][0] = 1.0f;
    gameProjection[1][1] = 1.0f;
    // These entries give the planes -2.002 / -2.002 = 1 and -2.002 / -0.002 = 1001, so the
    // camera's speed below is about 1000 / 5 = 200.
    gameProjection[2][2] = -1.002f;
    gameProjection[2][3] = -1.0f;
    gameProjection[3][2] = -2.002f;
    frame.viewTransforms.push_back(gameView);
    frame.projTransforms.push_back(gameProjection);
    frame.fbPairs[0].addProjection(1, ProjectionType::Perspective);

    ASSERT_TRUE(world.showDebugger());
    ASSERT_TRUE(world.press("Free Camera Enabled"));
    Vexo::FreeCamera& camera = world.state().debugger.freeCamera;
    ASSERT_TRUE(camera.enabled);
    EXPECT_EQ(camera.view, gameView) << "seeded from the frame's perspective projection";
    EXPECT_EQ(Vexo::readFreeCamera(world.state().freeCameraBlock).view, gameView);

    // A middle-button drag over the game, right of the editor's windows.
    ImGuiIO& io = ImGui::GetIO();
    // A frame with the cursor in place and the button up comes first, so the drag is measured from
    // here and not from where the mouse was before.
    io.MousePos = ImVec2(1000.0f, 1000.0f);
    world.driver.frame();
    io.MouseDown[2] = true;
    world.driver.frame();
    // 140 of 1400 pixels is a tenth of the width, which at a speed of about 200 moves the view by
    // some 20 units along x.
    io.MousePos = ImVec2(1140.0f, 1000.0f);
    world.driver.frame();
    io.MouseDown[2] = false;
    world.driver.frame();
    const Vexo::FreeCameraStamp moved = Vexo::readFreeCamera(world.state().freeCameraBlock);
    ASSERT_TRUE(moved.enabled);
    const float speed = (camera.farPlane - camera.nearPlane) / 5.0f;
    EXPECT_NEAR(moved.view[3][0], speed * 0.1f, 1e-3f) << "a tenth of the window's width";
    EXPECT_EQ(moved.view[3][2], -50.0f);
    EXPECT_EQ(moved.projection, gameProjection);

    // A drag over the editor's window moves nothing.
    const float4x4 before = camera.view;
    // Lies in the left strip that the editor's window takes, unlike the point at 1000 used before.
    io.MousePos = ImVec2(100.0f, 100.0f);
    world.driver.frame();
    io.MouseDown[2] = true;
    world.driver.frame();
    io.MousePos = ImVec2(200.0f, 150.0f);
    world.driver.frame();
    io.MouseDown[2] = false;
    world.driver.frame();
    EXPECT_EQ(camera.view, before);

    // The same button switches off again. What is checked is the published stamp, which is what
    // the drawing reads, and then that neither the recorded view nor the camera's matrices were
    // touched.
    ASSERT_TRUE(world.press("Free Camera Enabled"));
    EXPECT_FALSE(Vexo::readFreeCamera(world.state().freeCameraBlock).enabled) << "the game's view is drawn again";
    EXPECT_EQ(frame.viewTransforms[1], gameView) << "the recorded view is never changed";
    EXPECT_EQ(camera.view, before) << "switching off keeps the camera's matrices";

    // Opening the inspector switches the camera off.
    camera.enabled = true;
    // The flag lasts for one frame: drawing the editor switches the camera off and clears it.
    world.application.inspectorJustCreated = true;
    world.driver.frame();
    EXPECT_FALSE(camera.enabled);
    EXPECT_FALSE(world.application.inspectorJustCreated);
}

TEST(GameEditorDebugger, ARightClickOnTheGamePicksAndTheChosenEntryBringsTheDebuggerTabForward) {
    EditorWorld world;
    Workload& frame = world.queue.currentWorkload();
    frame.reset();
    frame.addFramebufferPair(0x100000, 0, 2, 320, 0x180000);
    frame.fbPairs[0].addProjection(0, ProjectionType::Rectangle);
    DrawCall call;
    // In quarter pixels, so the call covers the whole picture and any click on the game hits it.
    call.rect = FixedRect(0, 0, 320 * 4, 240 * 4);
    frame.fbPairs[0].projections[0].drawCalls.push_back(call);
    frame.drawCallCount = 1;
    // With no swap chain the picture fills the display: the VI's 320 x 240 view over 1400 x 1400.
    Vexo::VI vi;
    vi.status = 0x320E;
    vi.origin = 0x100000 + 640;
    vi.width = 320;
    // The picture's width follows from the registers: (748 - 108) * 0x200 / 1024 = 320, which the
    // assertion below confirms before the cursor is converted.
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    // The editor converts the cursor through the VI history, so without this entry it would have
    // no picture to relate the click to.
    world.state().viHistory.push(vi, 320);
    ASSERT_EQ(vi.viewRectangle().width, 320u);
    const Vexo::float2 native = Vexo::nativeCursor(world.state(), vi, {700.0f, 350.0f}, {1400.0f, 1400.0f});
    // The cursor is scaled by the picture over the window: 700 / 1400 * 320 = 160 across, and 350
    // / 1400 is a quarter of the height.
    EXPECT_FLOAT_EQ(native.x, 160.0f);
    EXPECT_FLOAT_EQ(native.y, static_cast<float>(vi.viewRectangle().height) / 4.0f);
    EXPECT_EQ(world.panel(), nullptr) << "the Configuration tab is in front";

    // A right click over the editor's window picks nothing.
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(100.0f, 100.0f);
    world.driver.frame();
    io.MouseDown[1] = true;
    world.driver.frame();
    io.MouseDown[1] = false;
    world.driver.frame();
    EXPECT_TRUE(world.state().debugger.popupCalls.empty());

    // The same click over the game. It maps to x = 1000 / 1400 * 320, about 228.6, which is inside
    // the call's rectangle.
    io.MousePos = ImVec2(1000.0f, 1000.0f);
    world.driver.frame();
    io.MouseDown[1] = true;
    world.driver.frame();
    io.MouseDown[1] = false;
    world.driver.frame();
    EXPECT_EQ(world.state().debugger.popupCalls, (std::vector<CallIndices>{{0, 0, 0}}));
    char name[32];
    ImFormatString(name, sizeof(name), "##Popup_%08x", labelScope(world.driver.testWindow()->ID, "##popupCallindices"));
    ImGuiWindow* popup = world.driver.window(name);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(world.driver.click(labelScope(popup->ID, "Framebuffers #0 - Rectangle #0 - Call #0"), popup));
    // The choice was made while the popup was drawn, so it takes this further frame for the tab to
    // come forward and the panel to act on the request.
    world.driver.frame();
    ASSERT_NE(world.panel(), nullptr) << "the reveal brought the Debugger tab forward";
    EXPECT_FALSE(world.state().debugger.revealRequested) << "cleared by the panel";
    EXPECT_TRUE(world.driver.shows("Call #0"));
    // The call was built without a triangle count. It is picked by its rectangle all the same, and
    // the text shows that the panel opened this very record.
    EXPECT_TRUE(world.driver.shows("Triangle count: 0"));
}

} // namespace editor

} // namespace
} // namespace debugger_test
