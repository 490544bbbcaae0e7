/*
 * Turns the transforms recorded for the workloads of a matching into the ones a displayed frame
 * uses, then sends the view-projection products to the GPU. process first copies the recorded
 * matrices, then overwrites those that a matched group refers to: placement and aspect ratio
 * decide the widening, a free camera may replace the matrices, and a match in the previous game
 * frame lets them be interpolated. The results stay in `processed`, which upload reads, so process
 * has to run before upload for the same matching. setup must have created the uploader, or upload
 * does nothing.
 */
#include "renderer/workloads/projection_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include "platform/switches.h"
#include "renderer/common/hud_placement.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint32_t ViewProjectionRange = 16; // the draw-data buffer the vertex pass reads them from
constexpr uint32_t StructuredBuffer = 0x04;
// Counts distinct lines over the whole run, since the set that remembers them is never cleared.
constexpr size_t HudOrthoTraceLimit = 4000;

// Widening modes of a matrix group's `aspect` byte.
constexpr uint8_t WidenAutomatic = 0;
constexpr uint8_t WidenAlways = 2;

// The switch is read on the first call and kept, so later changes to it have no effect.
bool projectionTraceSwitch() {
    static const bool set = platform::switches::on<platform::switches::Switch::QEV_DBG_PROJ>();
    return set;
}

// Brings a screen edge into 16 bits for the trace key. Converting an out-of-range float to an
// integer is undefined, so 40000 becomes 32767, and NaN or infinity becomes 0 before the clamp.
int16_t traceEdge(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

void traceHudOrtho(const Workload& workload, const Projection& projection, uint32_t projectionIndex,
                   int32_t hudClass) {
    static std::mutex mutex;
    static std::set<uint64_t> printed;
    const auto state = static_cast<uint32_t>(hudPlacement().gameState());
    for (uint32_t c = 0; c < projection.drawCalls.size(); ++c) {
        const DrawCall& call = projection.drawCalls[c];
        const ScreenBox box = drawScreenBox(workload.vertexLists, call.firstVertexIndex, call.triangleCount);
        const auto edge = [](float value) { return uint64_t{static_cast<uint16_t>(traceEdge(value))}; };
        // The four edges fill 16 bits apiece, minX on top. Game state is folded in from bit 56 and
        // the triangle count from bit 40, so a draw with the same box is printed again when either
        // one changes.
        const uint64_t key = ((edge(box.minX) << 48) | (edge(box.minY) << 32) | (edge(box.maxX) << 16) |
                              edge(box.maxY)) ^
                             (uint64_t{state & 0xFF} << 56) ^ (uint64_t{call.triangleCount} << 40);
        {
            // The lock covers just the lookup and insertion; printing happens outside it. Once the
            // limit is reached the size test comes first, so the set stops growing too.
            std::lock_guard lock(mutex);
            if (printed.size() >= HudOrthoTraceLimit || !printed.insert(key).second) {
                continue;
            }
        }
        std::fprintf(stdout,
                     "[hud-ortho] %s class=%d proj=%u call=%u tris=%u tex=%d screen=(%.1f,%.1f)-(%.1f,%.1f) state=%u\n",
                     hudPlacement().lastProjectionKey(), hudClass, projectionIndex, c, call.triangleCount,
                     static_cast<int>(call.textureOn), static_cast<double>(box.minX), static_cast<double>(box.minY),
                     static_cast<double>(box.maxX), static_cast<double>(box.maxY), state);
        std::fflush(stdout);
    }
}

void traceProjection(int32_t type, int32_t projectionWidth, int32_t scissorWidth, bool covers, bool horizontal,
                     uint32_t alignment, bool widen) {
    static std::mutex mutex;
    static int32_t lastType = -1;
    static int32_t lastProjectionWidth = -1;
    static int32_t lastScissorWidth = -1;
    static int32_t lastWiden = -1;
    {
        std::lock_guard lock(mutex);
        const int32_t widenValue = widen ? 1 : 0;
        // A line is printed only when the type, one of the two widths or the decision differs from
        // the last call. The other arguments are printed but do not trigger a line by themselves.
        if (type == lastType && projectionWidth == lastProjectionWidth && scissorWidth == lastScissorWidth &&
            widenValue == lastWiden) {
            return;
        }
        lastType = type;
        lastProjectionWidth = projectionWidth;
        lastScissorWidth = scissorWidth;
        lastWiden = widenValue;
    }
    std::fprintf(stderr, "[proj] type=%d projWidth=%d fbScissorWidth=%d covers=%d horiz=%d origin=%d -> widen=%d\n",
                 type, projectionWidth, scissorWidth, covers ? 1 : 0, horizontal ? 1 : 0, static_cast<int>(alignment),
                 widen ? 1 : 0);
    std::fflush(stderr);
}

// With row vectors, column 0 produces clip x and column 1 clip y, so scaling a column of the
// projection stretches that axis for every vertex and leaves the other axes alone.
void scaleColumn(float4x4& matrix, size_t column, float factor) {
    for (size_t row = 0; row < 4; ++row) {
        matrix[row][column] *= factor;
    }
}

// A transform without a valid matrix group falls back to automatic widening. An aspect byte that
// is neither automatic nor always passes through unchanged and ends up as no widening in
// processProjection.
uint8_t wideningMode(const Workload& workload, uint32_t transformsIndex) {
    if (transformsIndex >= workload.projectionGroupIndices.size()) {
        return WidenAutomatic;
    }
    const uint32_t group = workload.projectionGroupIndices[transformsIndex];
    return group < workload.matrixGroups.size() ? workload.matrixGroups[group].aspect : WidenAutomatic;
}

// 1 / e.
// MENDED: an aspect scale of 0 (or NaN) would make the projection infinite, so such a scale does not widen.
float wideningFactor(float aspectRatioScale) {
    // A scale of 4/3 gives 0.75, which narrows x so that more of the scene fits across. An
    // infinite scale gives 0 and a negative one a negative factor; both fall back to 1.
    const float factor = 1.0f / aspectRatioScale;
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

template <typename T>
void copyInto(std::vector<T>& destination, const std::vector<T>& source) {
    // assign keeps the capacity the destination already has, so repeated frames of similar size
    // need no new allocation.
    destination.assign(source.begin(), source.end());
}

} // namespace

// A block shorter than NearPlaneOffset gives the default stamp and none of its bytes are read. The
// fields are copied with memcpy because a byte vector promises no suitably typed objects at these
// offsets.
FreeCameraStamp readFreeCamera(const std::vector<uint8_t>& cameraBlock) {
    FreeCameraStamp camera;
    if (cameraBlock.size() < FreeCameraBlock::NearPlaneOffset) {
        return camera;
    }
    camera.enabled = cameraBlock[FreeCameraBlock::EnabledOffset] != 0;
    std::memcpy(&camera.groupIndex, cameraBlock.data() + FreeCameraBlock::GroupIndexOffset, sizeof(uint32_t));
    std::memcpy(&camera.view, cameraBlock.data() + FreeCameraBlock::ViewOffset, sizeof(float4x4));
    std::memcpy(&camera.projection, cameraBlock.data() + FreeCameraBlock::ProjectionOffset, sizeof(float4x4));
    return camera;
}

ProjectionProcessor::ProjectionProcessor() = default;

ProjectionProcessor::~ProjectionProcessor() {
    // The upload thread may still read the list's destinations: it stops first.
    bufferUploader.reset();
    uploadList.clear();
}

void ProjectionProcessor::setup(pravik::RenderDevice* renderDevice) {
    // The old uploader is destroyed before the device pointer changes, so the two never belong to
    // different devices.
    bufferUploader.reset();
    device = renderDevice;
    bufferUploader = std::make_unique<BufferUploader>(renderDevice);
}

void ProjectionProcessor::process(const ProjectionProcessorArgs& args) {
    if (args.queue == nullptr || args.currentMatching == nullptr) {
        return;
    }
    WorkloadRing& workloads = args.queue->workloads;
    const FrameMatching& matching = *args.currentMatching;

    for (uint32_t w : matching.workloadIndices) {
        if (w >= WorkloadSlots) {
            continue;
        }
        const Workload& workload = workloads[w];
        ProcessedTransforms& out = processed[w];
        // Every transform starts as recorded, with previous equal to current. One that no group
        // refers to, or that processProjection turns away, therefore keeps its recorded matrices
        // and shows no motion.
        copyInto(out.views, workload.viewTransforms);
        copyInto(out.projections, workload.projTransforms);
        copyInto(out.viewProjections, workload.viewProjTransforms);
        copyInto(out.previousViews, workload.viewTransforms);
        copyInto(out.previousProjections, workload.projTransforms);
        copyInto(out.previousViewProjections, workload.viewProjTransforms);
    }

    for (const std::vector<TransformGroup>* groups : {&matching.perspectiveGroups, &matching.orthographicGroups}) {
        // The index restarts at 0 for the orthographic list, so by itself it does not identify a
        // group; the free camera test also checks the projection type for that reason.
        for (uint32_t i = 0; i < groups->size(); ++i) {
            for (const ProjectionRef& ref : (*groups)[i]) {
                processProjection(args, ref, i);
            }
        }
    }
}

// Computes the current and previous matrices of one transform. It starts from the workload's
// recorded matrices and not from `out`, so a transform referred to twice is computed afresh and
// its widening does not build up.
void ProjectionProcessor::processProjection(const ProjectionProcessorArgs& args, const ProjectionRef& ref,
                                            uint32_t itemIndex) {
    WorkloadRing& workloads = args.queue->workloads;
    if (ref.workloadIndex >= WorkloadSlots) {
        return;
    }
    const Workload& workload = workloads[ref.workloadIndex];
    const uint32_t pairCount = std::min<uint32_t>(workload.fbPairCount, static_cast<uint32_t>(workload.fbPairs.size()));
    if (ref.pairIndex >= pairCount) {
        return;
    }
    const FramebufferPair& pair = workload.fbPairs[ref.pairIndex];
    if (ref.projectionIndex >= pair.projections.size()) {
        return;
    }
    const Projection& projection = pair.projections[ref.projectionIndex];
    const uint32_t t = projection.transformsIndex;
    ProcessedTransforms& out = processed[ref.workloadIndex];
    // These bounds also cover the unchecked reads of the workload's view and projection arrays
    // below, because process sized the copies from those arrays.
    if (t >= out.views.size() || t >= out.projections.size() || t >= out.viewProjections.size()) {
        return;
    }

    const TransformPlacementValues values = transformPlacementValues(workload, t);
    uint32_t alignment = values.hudAlignment;
    int32_t hudClass = 0;
    // An alignment recorded with the transform takes precedence. The projection is then not
    // classified and hudClass stays 0.
    if (alignment == NoAlignment) {
        hudClass = classifyProjection(projection, workload, true);
        alignment = static_cast<uint32_t>(hudPlacement().alignmentForClass(hudClass));
    }
    if (projection.type == ProjectionType::Orthographic && hudPlacement().traceVerbose()) {
        traceHudOrtho(workload, projection, ref.projectionIndex, hudClass);
    }
    // Comes after the trace, so a projection without a rectangle can still be printed; its
    // transform keeps the recorded matrices.
    if (projection.rect.isNull()) {
        return;
    }

    const FreeCameraStamp camera = readFreeCamera(workload.cameraBlock);

    // The same transform in the previous game frame, when matching found one.
    const float4x4* previousView = nullptr;
    const float4x4* previousProjection = nullptr;
    const InterpolatedTransform* viewState = nullptr;
    // previousMatching is only tested for presence; the match itself is read from currentMatching.
    // An enabled free camera turns interpolation off for all transforms of the workload, not just
    // for the group it replaces.
    if (args.previousMatching != nullptr && ref.workloadIndex < args.currentMatching->workloadMatchings.size() &&
        !camera.enabled) {
        const WorkloadMatching& match = args.currentMatching->workloadMatchings[ref.workloadIndex];
        if (match.valid && t < match.viewStates.size() && match.viewStates[t].matched &&
            match.previousWorkloadIndex < WorkloadSlots) {
            const Workload& previous = workloads[match.previousWorkloadIndex];
            const uint32_t index = match.viewStates[t].matchedIndex;
            if (index < previous.viewTransforms.size() && index < previous.projTransforms.size()) {
                // The three pointers are set together, so a non-null viewState later guarantees
                // that both previous matrices can be dereferenced.
                previousView = &previous.viewTransforms[index];
                previousProjection = &previous.projTransforms[index];
                viewState = &match.viewStates[t];
            }
        }
    }

    float widening = 1.0f;
    const uint8_t mode = wideningMode(workload, t);
    // This mode skips the rectangle, class and alignment tests that automatic widening has to
    // pass.
    if (mode == WidenAlways) {
        widening = wideningFactor(args.aspectRatioScale);
    } else if (mode == WidenAutomatic) {
        FixedRect visible = projection.rect;
        if (projection.isPerspectiveOrOrthographic()) {
            visible = visible.intersection(viewportClipRect(values));
        }
        bool covers = false;
        bool widen = false;
        // The comparison is strict: 320 by 240 counts as horizontal, 240 by 240 does not.
        const bool horizontal = visible.width(true, true) > visible.height(true, true);
        if (!visible.isEmpty()) {
            covers = hudPlacement().rectCoversWidth(projection.type == ProjectionType::Perspective, visible,
                                                pair.scissorRect);
            // Widening is for projections that span the scissor width and have no placement of
            // their own. Stretch and cover classes and aligned elements are left out, since they
            // would otherwise be scaled on top of their own placement.
            widen = hudClass != HudStretch && hudClass != HudCover && horizontal && covers &&
                    alignment == NoAlignment;
        }
        if (widen) {
            widening = wideningFactor(args.aspectRatioScale);
        }
        if (projectionTraceSwitch()) {
            traceProjection(static_cast<int32_t>(projection.type), visible.width(true, true),
                            pair.scissorRect.width(true, true), covers, horizontal, alignment, widen);
        }
    }

    float4x4 view = workload.viewTransforms[t];
    float4x4 projectionMatrix = workload.projTransforms[t];
    if (camera.enabled && projection.type == ProjectionType::Perspective && itemIndex == camera.groupIndex) {
        view = camera.view;
        projectionMatrix = camera.projection;
    }
    // Applied after the free camera has replaced the matrices, so its projection is widened like a
    // recorded one.
    scaleColumn(projectionMatrix, 0, widening);
    if (hudClass == HudCover) {
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        // The cover scale is measured from the box of the first draw call alone. Without draw
        // calls both factors stay 1 and the projection is unchanged.
        if (!projection.drawCalls.empty()) {
            const DrawCall& first = projection.drawCalls.front();
            const ScreenBox box = drawScreenBox(workload.vertexLists, first.firstVertexIndex, first.triangleCount);
            hudPlacement().coverScale(HudCover, box.minX, box.minY, box.maxX, box.maxY, scaleX, scaleY);
        }
        scaleColumn(projectionMatrix, 0, scaleX);
        scaleColumn(projectionMatrix, 1, scaleY);
    }

    // Without a match these values go out as they are, so current and previous coincide.
    float4x4 previousViewOut = view;
    float4x4 previousProjectionOut = projectionMatrix;
    float4x4 currentView = view;
    float4x4 currentProjection = projectionMatrix;
    if (viewState != nullptr) {
        // Both calls blend the same two game frames, one at the weight of the displayed frame and
        // one at that of the frame before it. The target `view` is a separate copy, so writing
        // currentView does not disturb the second call.
        viewState->interpolate(currentView, args.curFrameWeight, *previousView, view, true);
        viewState->interpolate(previousViewOut, args.prevFrameWeight, *previousView, view, true);
        if (viewState->lerpTranslation || viewState->lerpRotation) {
            float4x4 widenedPrevious = *previousProjection;
            // The previous projection was recorded unwidened and needs the same factor before
            // blending. With a factor of 0.75, previous and current x scales of 1.6 and 2.0 become
            // 1.2 and 1.5, and weight 0.5 gives 1.35; blending 1.6 with 1.5 would let the picture
            // change width between frames.
            scaleColumn(widenedPrevious, 0, widening);
            currentProjection = lerpMatrix(widenedPrevious, projectionMatrix, args.curFrameWeight);
            previousProjectionOut = lerpMatrix(widenedPrevious, projectionMatrix, args.prevFrameWeight);
        } else {
            previousProjectionOut = projectionMatrix;
        }
    }

    out.views[t] = currentView;
    out.projections[t] = currentProjection;
    // The view stands on the left because it acts first on a row vector. The product is rebuilt
    // here, as the recorded one no longer fits once either factor has changed.
    out.viewProjections[t] = currentView * currentProjection;
    if (t < out.previousViews.size() && t < out.previousProjections.size() && t < out.previousViewProjections.size()) {
        out.previousViews[t] = previousViewOut;
        out.previousProjections[t] = previousProjectionOut;
        out.previousViewProjections[t] = previousViewOut * previousProjectionOut;
    }
}

// Queues the current view-projection products of each workload in the matching; the separate and
// previous matrices stay on the CPU side here.
void ProjectionProcessor::upload(const ProjectionProcessorArgs& args) {
    if (bufferUploader == nullptr || args.queue == nullptr || args.currentMatching == nullptr) {
        return;
    }
    uploadList.clear();
    for (uint32_t w : args.currentMatching->workloadIndices) {
        if (w >= WorkloadSlots) {
            continue;
        }
        Workload& workload = args.queue->workloads[w];
        const ProcessedTransforms& out = processed[w];
        // Never more than what was processed for the workload, whatever it recorded since.
        const uint64_t count = std::min(workload.viewProjTransforms.size(), out.viewProjections.size());
        // The entry carries pointers to the processed matrices and to the workload's draw buffer,
        // not copies, so both must stay in place while the uploader can still use them.
        uploadList.push_back({out.viewProjections.data(), 0, count, sizeof(float4x4), StructuredBuffer, {},
                              &workload.drawData.drawBuffers[ViewProjectionRange]});
    }
    // The worker's device is preferred; the one given to setup serves when there is no worker.
    pravik::RenderDevice* uploadDevice = args.worker != nullptr ? args.worker->device : device;
    bufferUploader->submit(uploadDevice, uploadList);
}

} // namespace Vexo
