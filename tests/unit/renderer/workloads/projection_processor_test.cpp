// View and projection processing: widening of 3D projections, the cover scale, the free
// camera, blending with the previous game frame, the view-projection products, their
// upload and the two traces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../support/fake_render_device.h"
#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "qev/hud/port_hud_placement.h"
#include "renderer/common/renderer_hooks.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/projection_processor.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/workload_queue.h"
#include "scoped_env.h"

namespace projection_processor_test {
namespace {

using Vexo::float4x4;
using Vexo::FixedRect;
using Vexo::ProjectionType;

// Marks a transform that is tied to no screen edge. Zero is not a substitute for it: a transform
// with alignment 0 counts as anchored and is not widened in mode 0. The projection trace prints
// this value as origin=2048.
constexpr uint16_t None = Vexo::NoAlignment;

// FixedRect stores quarter pixels, so the pixel edge 320 becomes 1280. Every rectangle in these
// tests goes through here to keep scissors and draw rectangles in the same unit.
FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

// A perspective-like matrix whose every element is distinct, so a scaled column shows.
float4x4 projectionMatrix(float base) {
    float4x4 m;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            // With base 1 the rows read 1 to 4, 5 to 8, 9 to 12 and 13 to 16, so a swapped,
            // transposed or wrongly scaled element cannot equal its neighbour.
            m[r][c] = base + static_cast<float>(r * 4 + c);
        }
    }
    return m;
}

// Both axes move, and by different amounts, so an error in either one shows. The offsets are
// linear in x, which lets the blending tests write the mix of two translations as the translation
// of the mixed x.
float4x4 translation(float x) { return Vexo::matrixTranslation({x, 2.0f * x, 0.0f}); }

// Gives the expected result of widening or covering. Vectors are rows here (products are view *
// projection), so column 0 feeds clip x and column 1 clip y. The matrix is taken by value, so the
// caller's copy stays unscaled.
float4x4 scaledColumns(float4x4 m, float column0, float column1 = 1.0f) {
    for (size_t r = 0; r < 4; ++r) {
        m[r][0] *= column0;
        m[r][1] *= column1;
    }
    return m;
}

// The tolerance is absolute. EXPECT_NEAR does not stop at the first mismatch, so a failure lists
// each wrong element, and the pattern shows whether a column, a row or the whole matrix is off.
void expectMatrixNear(const float4x4& actual, const float4x4& expected, const std::string& what) {
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual[r][c], expected[r][c], 1e-4f) << what << " at " << r << "," << c;
        }
    }
}

// The lookup hook is a free function without access to the fixture, so the class it reports lives
// at namespace scope. SetUp puts it back to HudCenter; a test that wants another class must set it
// after SetUp has run.
int32_t taggedClass = qev::HudCenter;

int32_t tagLookup(const char*, const char*, int32_t* hudClass) {
    *hudClass = taggedClass;
    // HudCenter stands for "no tag found": the class is still written, but the result is 0. Other
    // classes return 1 as a hit.
    return taggedClass != qev::HudCenter ? 1 : 0;
}

// One workload per slot with one pair whose scissor is the 320 x 240 frame, and the
// default transform 0 plus the transforms the tests add.
class ProjectionProcessing : public testing::Test {
protected:
    // Also called by hand from the widening test to start each case afresh, so it has to clear
    // whatever an earlier case left in the workloads, the group lists and the tag, not just fill a
    // new fixture.
    void SetUp() override {
        qev::install_hud_placement();
        qev::hud_set_game_state(0);
        taggedClass = qev::HudCenter;
        Vexo::RendererHooks::hudTagLookupHook = tagLookup;
        for (Vexo::Workload& workload : queue.workloads) {
            workload.reset();
            workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
            workload.fbPairs[0].scissorRect = pixels(0, 0, 320, 240);
            // Entry 0 belongs to the default transform. Without it the origins pushed by
            // addTransform would sit one place before the transforms they describe.
            workload.viewportOrigins.push_back(None);
        }
        current.perspectiveGroups.clear();
        current.orthographicGroups.clear();
        current.workloadMatchings.assign(4, Vexo::WorkloadMatching());
        current.workloadIndices = {0};
        args.queue = &queue;
        args.currentMatching = &current;
        // Widening divides column 0 by this ratio, so 4/3 gives the factor 1 / (4/3) = 0.75 that
        // the expectations below use.
        args.aspectRatioScale = 4.0f / 3.0f;
    }
    void TearDown() override {
        // The hook, the game state and the placement are process-wide and would otherwise carry
        // over into tests that run later in the same binary.
        Vexo::RendererHooks::hudTagLookupHook = nullptr;
        qev::hud_set_game_state(0);
        Vexo::installHudPlacement(nullptr);
    }

    // A transform of slot `slot` whose viewport clips to the whole frame; returns its index.
    uint32_t addTransform(uint32_t slot, const float4x4& view, const float4x4& projection, uint16_t alignment = None,
                          uint8_t widening = 0) {
        // The per-transform lists are parallel and share one index, so each call appends exactly
        // one entry to each of them. Leaving one out would shift the data of the transforms added
        // afterwards.
        Vexo::Workload& workload = queue.workloads[slot];
        workload.viewTransforms.push_back(view);
        workload.projTransforms.push_back(projection);
        workload.viewProjTransforms.push_back(view * projection);
        // Scale and translation give x 160 - 160 to 160 + 160, which is 0 to 320, and y 0 to 240
        // in the same way. The negative y scale flips the axis.
        workload.viewports.push_back({{160.0f, -120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
        workload.clipRatios.push_back({1, 1, -1, -1});
        workload.viewportOrigins.push_back(alignment);
        Vexo::MatrixGroup group = Vexo::MatrixGroup::defaults();
        // The widening mode sits in the transform's own matrix group: 0 decides from the
        // projection, 2 forces widening, and 1 or an unlisted value such as 7 turns it off.
        group.aspect = widening;
        workload.matrixGroups.push_back(group);
        // The group's position is taken from its own list rather than from the transform index, so
        // the two lists need not have the same length.
        workload.projectionGroupIndices.push_back(static_cast<uint32_t>(workload.matrixGroups.size() - 1));
        return static_cast<uint32_t>(workload.viewTransforms.size() - 1);
    }

    // A projection of slot `slot`'s pair with one draw call covering `rect`, grouped alone.
    Vexo::ProjectionRef addProjection(uint32_t slot, ProjectionType type, uint32_t transform, const FixedRect& rect) {
        Vexo::FramebufferPair& pair = queue.workloads[slot].fbPairs[0];
        const uint32_t index = pair.addProjection(transform, type);
        Vexo::DrawCall call;
        call.rect = rect;
        call.triangleCount = 1;
        pair.projections[index].drawCalls.push_back(call);
        // The projection's extent is set by hand to that of its one draw call. It is what the
        // widening decision compares with the scissor, so a draw call alone would not be enough.
        pair.projections[index].rect = rect;
        // The reference becomes a group of its own in the list of its type. Group indices
        // therefore follow the order of calls per type: the second perspective projection is
        // perspective group 1, however many orthographic ones came before it.
        const Vexo::ProjectionRef ref{slot, 0, index};
        (type == ProjectionType::Perspective ? current.perspectiveGroups : current.orthographicGroups).push_back({ref});
        return ref;
    }

    const Vexo::ProcessedTransforms& processed(uint32_t slot = 0) const { return processor.transforms(slot); }

    Vexo::WorkloadQueue queue;
    Vexo::FrameMatching current;
    Vexo::FrameMatching previous;
    Vexo::ProjectionProcessorArgs args;
    Vexo::ProjectionProcessor processor;
};

// Mode 0 widens when the projection spans the scissor, has no anchor from the origin table or its
// HUD class, is not a stretch element and is still visible after clipping. Each row that expects
// 1.0 in that mode breaks one of these conditions.
TEST_F(ProjectionProcessing, WideningFollowsTheModeTheClassAndTheProjectionsExtent) {
    const FixedRect frame = pixels(0, 0, 320, 240);
    const struct {
        const char* what;
        ProjectionType type;
        FixedRect rect;
        uint16_t alignment;
        uint8_t mode;
        int32_t hudClass; // the tag the HUD layer finds
        bool clippedAway; // the viewport clips to x 390..410, outside the projection
        float factor;
    } cases[] = {
        {"full-screen scene", ProjectionType::Perspective, frame, None, 0, qev::HudCenter, false, 0.75f},
        {"orthographic scene", ProjectionType::Orthographic, frame, None, 0, qev::HudCenter, false, 0.75f},
        {"stretch element", ProjectionType::Orthographic, frame, None, 0, qev::HudStretch, false, 1.0f},
        {"anchored by the table", ProjectionType::Perspective, frame, 0, 0, qev::HudCenter, false, 1.0f},
        {"anchored by its class", ProjectionType::Orthographic, frame, None, 0, qev::HudLeft, false, 1.0f},
        {"narrow", ProjectionType::Perspective, pixels(100, 0, 200, 40), None, 0, qev::HudCenter, false, 1.0f},
        {"clipped away", ProjectionType::Perspective, frame, None, 0, qev::HudCenter, true, 1.0f},
        {"always, even clipped", ProjectionType::Perspective, frame, None, 2, qev::HudCenter, true, 0.75f},
        {"never", ProjectionType::Perspective, frame, None, 1, qev::HudCenter, false, 1.0f},
        {"never, any other mode", ProjectionType::Perspective, frame, None, 7, qev::HudCenter, false, 1.0f},
    };
    for (const auto& c : cases) {
        // The cases share one fixture object. Without this the transforms and groups of earlier
        // rows would pile up, and their tags and viewports would affect the next row.
        SetUp();
        taggedClass = c.hudClass;
        const float4x4 view = translation(3.0f);
        const uint32_t t = addTransform(0, view, projectionMatrix(1.0f), c.alignment, c.mode);
        if (c.clippedAway) {
            // The viewport now spans 400 - 10 to 400 + 10, while the projection ends at 320, so
            // their intersection is empty. Mode 0 then leaves the matrix alone, but mode 2 does
            // not look at the extent and still widens.
            queue.workloads[0].viewports[t].scale.x = 10.0f;
            queue.workloads[0].viewports[t].translate.x = 400.0f;
        }
        addProjection(0, c.type, t, c.rect);
        processor.process(args);
        const float4x4 expected = scaledColumns(projectionMatrix(1.0f), c.factor);
        expectMatrixNear(processed().projections[t], expected, c.what);
        // The product has to be rebuilt from the widened projection. Copying the recorded
        // view-projection would pass for the rows with factor 1.0 and fail for those with 0.75.
        expectMatrixNear(processed().viewProjections[t], view * expected, c.what);
        // Without an interpolation source the previous matrices are the current ones.
        expectMatrixNear(processed().previousViewProjections[t], view * expected, c.what);
        // The default transform is no projection's: it keeps its recorded matrices.
        EXPECT_EQ(processed().projections[0], float4x4::identity()) << c.what;
    }
}

TEST_F(ProjectionProcessing, CoverProjectionsAreScaledToTheScreen) {
    taggedClass = qev::HudCover;
    const uint32_t t = addTransform(0, float4x4::identity(), projectionMatrix(1.0f));
    addProjection(0, ProjectionType::Orthographic, t, pixels(0, 0, 320, 240));
    // The first draw call's screen box is (40, 30)-(280, 210): 4/3 in both directions.
    Vexo::VertexLists& lists = queue.workloads[0].vertexLists;
    // The three vertices span x 40 to 280 and y 30 to 210, a box of 240 by 180. Filling 320 by 240
    // takes 320 / 240 = 240 / 180 = 4/3 on both axes.
    lists.screenPositions = {{40, 30, 0, 0}, {280, 30, 0, 0}, {160, 210, 0, 0}};
    lists.faceIndices = {0, 1, 2};
    processor.process(args);
    // Covering replaces widening. If both applied, column 0 would get 4/3 * 0.75 = 1 and the
    // picture would no longer reach the sides.
    expectMatrixNear(processed().projections[t], scaledColumns(projectionMatrix(1.0f), 4.0f / 3.0f, 4.0f / 3.0f),
                     "cover, not widened");
}

TEST_F(ProjectionProcessing, InvalidScissorsKeepTheRecordedMatrices) {
    const uint32_t t = addTransform(0, translation(1.0f), projectionMatrix(2.0f));
    // A default-constructed rectangle is not a valid scissor, so there is no extent to judge. The
    // exact comparisons below hold because the matrices are copied, not recomputed.
    addProjection(0, ProjectionType::Perspective, t, FixedRect());
    processor.process(args);
    EXPECT_EQ(processed().projections[t], projectionMatrix(2.0f));
    EXPECT_EQ(processed().previousProjections[t], projectionMatrix(2.0f));
    EXPECT_EQ(processed().viewProjections[t], queue.workloads[0].viewProjTransforms[t]);
}

TEST_F(ProjectionProcessing, FreeCameraReplacesThePerspectiveProjectionsOfItsGroup) {
    const float4x4 cameraView = translation(9.0f);
    const float4x4 cameraProjection = projectionMatrix(20.0f);
    std::vector<uint8_t>& block = queue.workloads[0].cameraBlock;
    // The camera arrives as raw bytes, so its fields are written with memcpy at their offsets; the
    // vector gives no typed object to assign to.
    block.assign(Vexo::FreeCameraBlock::Size, 0);
    block[Vexo::FreeCameraBlock::EnabledOffset] = 1;
    // Indexes the list of perspective groups, not transforms or projections. Index 1 therefore
    // selects the projection added second below.
    const uint32_t group = 1;
    std::memcpy(block.data() + Vexo::FreeCameraBlock::GroupIndexOffset, &group, sizeof(group));
    std::memcpy(block.data() + Vexo::FreeCameraBlock::ViewOffset, &cameraView, sizeof(cameraView));
    std::memcpy(block.data() + Vexo::FreeCameraBlock::ProjectionOffset, &cameraProjection, sizeof(cameraProjection));

    const uint32_t first = addTransform(0, translation(1.0f), projectionMatrix(1.0f));
    const uint32_t second = addTransform(0, translation(2.0f), projectionMatrix(2.0f));
    // Alignment 0 anchors this transform, so it is not widened and any change to its matrix could
    // come only from the camera.
    const uint32_t hud = addTransform(0, translation(3.0f), projectionMatrix(3.0f), 0);
    addProjection(0, ProjectionType::Perspective, first, pixels(0, 0, 320, 240));
    addProjection(0, ProjectionType::Perspective, second, pixels(0, 0, 320, 240));
    addProjection(0, ProjectionType::Orthographic, hud, pixels(0, 0, 320, 240));
    processor.process(args);

    const float4x4 gameCamera = translation(1.0f) * scaledColumns(projectionMatrix(1.0f), 0.75f);
    expectMatrixNear(processed().viewProjections[first], gameCamera, "group 0 keeps the game's camera");
    expectMatrixNear(processed().views[second], cameraView, "group 1 view");
    // The camera's projection is widened like the game's own. Otherwise switching the camera on
    // would change the horizontal proportions of the scene.
    expectMatrixNear(processed().projections[second], scaledColumns(cameraProjection, 0.75f), "group 1 projection");
    // The orthographic list's group 1 does not exist; its group 0 is never replaced.
    expectMatrixNear(processed().projections[hud], projectionMatrix(3.0f), "orthographic");

    // A block too short for the camera is no camera.
    block.resize(Vexo::FreeCameraBlock::ProjectionOffset);
    // The enabled byte is still set, so it is the length check that rejects the block before a
    // matrix could be read past its end.
    EXPECT_FALSE(Vexo::readFreeCamera(block).enabled);
}

// The previous game frame's transform is slot 1's transform `matched`; the current one
// moved from x 2 to x 6 and its projection changed too.
class ProjectionInterpolation : public ProjectionProcessing {
protected:
    void SetUp() override {
        ProjectionProcessing::SetUp();
        // Takes index 1 in slot 1, which pushes the real match to index 2 while the current
        // transform is index 1 in slot 0. Code that used the current index in the previous
        // workload would pick up x 50 instead of x 2.
        addTransform(1, translation(50.0f), projectionMatrix(50.0f)); // an unrelated earlier transform
        matched = addTransform(1, translation(2.0f), projectionMatrix(4.0f));
        t = addTransform(0, translation(6.0f), projectionMatrix(8.0f));
        addProjection(0, ProjectionType::Perspective, t, pixels(0, 0, 320, 240));
        Vexo::WorkloadMatching& match = current.workloadMatchings[0];
        match.valid = true;
        match.previousWorkloadIndex = 1;
        match.viewStates.resize(t + 1);
        match.viewStates[t].matched = true;
        match.viewStates[t].matchedIndex = matched;
        match.viewStates[t].lerpTranslation = true;
        // The previous matching stays empty; what counts here is that the pointer is set, since a
        // null one switches blending off.
        args.previousMatching = &previous;
    }

    Vexo::InterpolatedTransform& state() { return current.workloadMatchings[0].viewStates[t]; }

    uint32_t matched = 0;
    uint32_t t = 0;
};

// Weight 0 means the previous game frame and 1 the current one, so at 0.5 the view sits at x 2 + 4
// * 0.5 = 4. The previous matrices are the same blend at prevFrameWeight: 0.25 gives x 3.
TEST_F(ProjectionInterpolation, ViewAndProjectionBlendAtBothWeights) {
    const struct {
        float weight;
        float previousWeight;
    } cases[] = {{1.0f, 0.0f}, {0.5f, 0.25f}, {0.0f, 0.0f}};
    // No projection of slot 1 uses the matched transform, so it has no factor of its own and takes
    // that of the current projection. Left unwidened, element [0][0] would be 4 instead of 3 at
    // weight 0, and the picture would jump sideways between blended frames.
    const float4x4 widenedPrevious = scaledColumns(projectionMatrix(4.0f), 0.75f);
    const float4x4 widenedCurrent = scaledColumns(projectionMatrix(8.0f), 0.75f);
    for (const auto& c : cases) {
        args.curFrameWeight = c.weight;
        args.prevFrameWeight = c.previousWeight;
        processor.process(args);
        const std::string what = "w " + std::to_string(c.weight);
        const float4x4 view = translation(2.0f + 4.0f * c.weight);
        const float4x4 projection = Vexo::lerpMatrix(widenedPrevious, widenedCurrent, c.weight);
        expectMatrixNear(processed().views[t], view, what);
        expectMatrixNear(processed().projections[t], projection, what);
        // This is the product of the blended matrices, not a blend of the two recorded products,
        // which differ once both view and projection change.
        expectMatrixNear(processed().viewProjections[t], view * projection, what);
        const float4x4 previousView = translation(2.0f + 4.0f * c.previousWeight);
        const float4x4 previousProjection = Vexo::lerpMatrix(widenedPrevious, widenedCurrent, c.previousWeight);
        expectMatrixNear(processed().previousViews[t], previousView, what);
        expectMatrixNear(processed().previousViewProjections[t], previousView * previousProjection, what);
    }
}

TEST_F(ProjectionInterpolation, ProjectionIsKeptWithoutTranslationOrRotationBlending) {
    state().lerpTranslation = false;
    // The perspective flag alone has no effect: the projection follows the view's blending, and
    // with the translation flag off both stay at the current frame.
    state().lerpPerspective = true;
    args.curFrameWeight = 0.5f;
    processor.process(args);
    const float4x4 widenedCurrent = scaledColumns(projectionMatrix(8.0f), 0.75f);
    expectMatrixNear(processed().projections[t], widenedCurrent, "current");
    expectMatrixNear(processed().previousProjections[t], widenedCurrent, "previous");
    // Nothing of the view blends either: its translation is the current one.
    expectMatrixNear(processed().views[t], translation(6.0f), "view");
}

TEST_F(ProjectionInterpolation, NoSourceWithoutAValidMatchOrWithTheFreeCamera) {
    // At this weight a blend would put the view at x 4, so the expected x 6 shows that no source
    // was used. Each block below breaks one condition and restores it, to keep the conditions
    // apart.
    args.curFrameWeight = 0.5f;
    const float4x4 current = translation(6.0f) * scaledColumns(projectionMatrix(8.0f), 0.75f);
    {
        args.previousMatching = nullptr;
        processor.process(args);
        expectMatrixNear(processed().viewProjections[t], current, "no previous matching");
        args.previousMatching = &previous;
    }
    {
        this->current.workloadMatchings[0].valid = false;
        processor.process(args);
        expectMatrixNear(processed().viewProjections[t], current, "matching not valid");
        this->current.workloadMatchings[0].valid = true;
    }
    {
        state().matchedIndex = 99; // past the previous workload's transforms
        processor.process(args);
        expectMatrixNear(processed().viewProjections[t], current, "matched index out of range");
        state().matchedIndex = matched;
    }
    {
        queue.workloads[0].cameraBlock.assign(Vexo::FreeCameraBlock::Size, 0);
        queue.workloads[0].cameraBlock[0] = 1;
        // Perspective group 5 does not exist, so the camera replaces no matrix, yet being enabled
        // is enough to stop the blending.
        const uint32_t noGroup = 5;
        std::memcpy(queue.workloads[0].cameraBlock.data() + Vexo::FreeCameraBlock::GroupIndexOffset, &noGroup, 4);
        processor.process(args);
        expectMatrixNear(processed().viewProjections[t], current, "free camera on");
    }
}

TEST_F(ProjectionProcessing, UploadsTheViewProjectionsOfTheListedWorkloads) {
    test::FakeRenderDevice device;
    processor.setup(&device);
    const uint32_t t = addTransform(0, translation(1.0f), projectionMatrix(1.0f));
    addProjection(0, ProjectionType::Perspective, t, pixels(0, 0, 320, 240));
    // Slot 2 has a transform but no projection. Its matrices must still be uploaded, as recorded,
    // because the slot is listed.
    addTransform(2, translation(7.0f), projectionMatrix(7.0f));
    current.workloadIndices = {0, 2};
    processor.process(args);
    // Uploads the products that process() computed, so the order matters. The wait comes before
    // the staging bytes are read, as the copy belongs to the uploader.
    processor.upload(args);
    processor.uploader()->wait();

    for (const uint32_t slot : {0u, 2u}) {
        const Vexo::UploadBuffers& buffers = queue.workloads[slot].drawData.drawBuffers[16];
        ASSERT_NE(buffers.stagingBuffer, nullptr) << slot;
        const std::vector<float4x4>& expected = processed(slot).viewProjections;
        // A fatal check, because the memcmp below takes its length from this size.
        ASSERT_EQ(expected.size(), queue.workloads[slot].viewProjTransforms.size());
        EXPECT_EQ(0, std::memcmp(test::fake(buffers.stagingBuffer)->bytes.data(), expected.data(),
                                 expected.size() * sizeof(float4x4)))
            << slot;
        EXPECT_EQ(test::fake(buffers.gpuBuffer)->desc.flags, 0x04u) << slot;
    }
    // Slot 0's uploaded product is the widened one.
    float4x4 uploaded;
    std::memcpy(&uploaded, test::fake(queue.workloads[0].drawData.drawBuffers[16].stagingBuffer)->bytes.data() +
                               t * sizeof(float4x4),
                sizeof(uploaded));
    expectMatrixNear(uploaded, translation(1.0f) * scaledColumns(projectionMatrix(1.0f), 0.75f), "uploaded");
    // Slot 1 is not in workloadIndices, so no buffer is created for it.
    EXPECT_EQ(queue.workloads[1].drawData.drawBuffers[16].stagingBuffer, nullptr);
}

// The body of a death test runs in a child process, whose failed expectations do not reach the
// parent. The comparison therefore travels back as the exit code, 0 for a match.
[[noreturn]] void exitWith(bool passed) { std::exit(passed ? 0 : 1); }

TEST_F(ProjectionProcessing, ProjectionTracePrintsWhenATracedValueChanges) {
    // The threadsafe style starts the binary again for the child, so trace state kept in
    // process-wide variables begins fresh instead of being inherited from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ScopedEnv trace("QEV_DBG_PROJ", "");
    // Runs in the child, so the parent's workloads stay untouched. Four projections give two
    // lines: the second repeats the traced values of the first, the third differs in width and
    // coverage, and the fourth has a forced mode.
    const auto run = [this] {
        const uint32_t wide = addTransform(0, float4x4::identity(), projectionMatrix(1.0f));
        const uint32_t alsoWide = addTransform(0, float4x4::identity(), projectionMatrix(2.0f));
        const uint32_t narrow = addTransform(0, float4x4::identity(), projectionMatrix(3.0f));
        const uint32_t always = addTransform(0, float4x4::identity(), projectionMatrix(4.0f), None, 2);
        addProjection(0, ProjectionType::Perspective, wide, pixels(0, 0, 320, 240));
        addProjection(0, ProjectionType::Perspective, alsoWide, pixels(0, 0, 320, 240));
        addProjection(0, ProjectionType::Perspective, narrow, pixels(100, 0, 200, 40));
        addProjection(0, ProjectionType::Perspective, always, pixels(0, 0, 100, 40)); // mode 2: not traced
        testing::internal::CaptureStderr();
        processor.process(args);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EXIT(exitWith(run() == "[proj] type=1 projWidth=320 fbScissorWidth=320 covers=1 horiz=1 origin=2048 -> "
                                  "widen=1\n"
                                  "[proj] type=1 projWidth=100 fbScissorWidth=320 covers=0 horiz=1 origin=2048 -> "
                                  "widen=0\n"),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProjectionProcessing, HudTracePrintsEachOrthographicDrawOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ScopedEnv trace("QEV_HUD_TRACE", "2");
    const auto run = [this] {
        const uint32_t t = addTransform(0, float4x4::identity(), projectionMatrix(1.0f), 0);
        const Vexo::ProjectionRef ref = addProjection(0, ProjectionType::Orthographic, t, pixels(0, 0, 320, 240));
        Vexo::Projection& projection = queue.workloads[0].fbPairs[0].projections[ref.projectionIndex];
        // Copied before the texture flag is set below, so the copy differs from call 0 in that
        // flag but not in its box. The one expected line carries tex=1 and call=0, which shows it
        // came from the first draw.
        projection.drawCalls.push_back(projection.drawCalls[0]); // the same box again: one line
        projection.drawCalls[0].textureOn = 1;
        Vexo::VertexLists& lists = queue.workloads[0].vertexLists;
        lists.screenPositions = {{10, 20, 0, 0}, {50, 20, 0, 0}, {30, 60, 0, 0}};
        lists.faceIndices = {0, 1, 2};
        testing::internal::CaptureStdout();
        processor.process(args);
        // The second pass repeats the same draws and must add nothing: lines already printed are
        // remembered between calls.
        processor.process(args);
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EXIT(
        exitWith(run() == std::string("[hud-ortho] ") + qev::hud_last_projection_key() +
                              " class=0 proj=0 call=0 tris=1 tex=1 screen=(10.0,20.0)-(50.0,60.0) state=0\n"),
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace projection_processor_test
