/*
 * Blends the matched tiles, look-at directions and world matrices of an in-between frame on the
 * CPU and queues them for the GPU buffers of their workloads. Each interpolator first fills its
 * per-slot blended lists in interpolate, then upload queues pointers into those lists, so the two
 * run in that order with the same arguments. The lists must not change while the uploader may
 * still read them. Tiles and look-ats skip a workload without a valid matching, whereas world
 * matrices fall back to the recorded ones.
 */
#include "renderer/workloads/frame_interpolators.h"

#include <algorithm>
#include <utility>

#include "renderer/common/render_worker.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

constexpr uint32_t StructuredRecords = 0x04;
// Draw-data ranges whose buffers the blended records replace.
constexpr uint32_t BlendedWorldRange = 17;
constexpr uint32_t BlendedTileRange = 18;
constexpr uint32_t BlendedLookAtRange = 24;

// The workload's matching when it is blended this display frame, else null.
const WorkloadMatching* interpolatedMatching(const FrameInterpolationArgs& args, uint32_t w) {
    // The matchings are indexed by workload slot, not by position in the frame, and the bound also
    // covers a list that is still empty. currentMatching is read without a null test, so callers
    // go through usable first.
    if (args.previousMatching == nullptr || w >= args.currentMatching->workloadMatchings.size()) {
        return nullptr;
    }
    const WorkloadMatching& m = args.currentMatching->workloadMatchings[w];
    return m.valid ? &m : nullptr;
}

bool usable(const FrameInterpolationArgs& args) {
    return args.queue != nullptr && args.currentMatching != nullptr;
}

template <typename T>
void appendUpload(std::vector<BufferUpload>& list, const std::vector<T>& source, uint64_t count,
                  UploadBuffers& destination) {
    // The entry keeps a raw pointer into the source vector. The minimum stops the upload from
    // reading past its end when fewer records were blended than the workload holds: a count of 10
    // with 8 blended records uploads 8.
    list.push_back({source.data(), 0, std::min<uint64_t>(count, source.size()), sizeof(T), StructuredRecords, {},
                    &destination});
}

} // namespace

float4x4 inverseTranspose(const float4x4& m) {
    // QUIRK: a world matrix that cannot be inverted gives non-finite normals; nothing stands in for it.
    const float4x4 inverse = matrixInverse(m);
    // Copying with row and column swapped does the transpose. A matrix that only scales x by 2
    // ends with 0.5 at [0][0], which keeps normals perpendicular to the stretched surface.
    float4x4 out;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            out[r][c] = inverse[c][r];
        }
    }
    return out;
}

InterpolatorUploads::~InterpolatorUploads() {
    // The upload thread may still read the list's sources: it stops first.
    bufferUploader.reset();
    uploadList.clear();
}

void InterpolatorUploads::setup(pravik::RenderDevice* renderDevice) {
    // The old uploader ends before the device pointer changes, so its thread is finished with the
    // old device by then.
    bufferUploader.reset();
    device = renderDevice;
    bufferUploader = std::make_unique<BufferUploader>(renderDevice);
}

template <typename T, typename Destination>
void InterpolatorUploads::uploadBlended(const FrameInterpolationArgs& args,
                                        const std::array<std::vector<T>, WorkloadSlots>& blendedRecords,
                                        Destination destinationOf) {
    if (!usable(args)) {
        return;
    }
    uploadList.clear();
    for (const uint32_t slot : args.currentMatching->workloadIndices) {
        if (slot < WorkloadSlots && interpolatedMatching(args, slot) != nullptr) {
            // The count is the workload's own record count at upload time; appendUpload caps it at
            // what interpolate produced for this slot.
            const auto [count, destination] = destinationOf(args.queue->workloads[slot]);
            appendUpload(uploadList, blendedRecords[slot], count, *destination);
        }
    }
    if (!uploadList.empty()) {
        submit(args);
    }
}

void InterpolatorUploads::submit(const FrameInterpolationArgs& args) {
    // Before setup there is no uploader and the call does nothing. The worker's device takes
    // precedence over the one given to setup.
    if (bufferUploader != nullptr) {
        bufferUploader->submit(args.worker != nullptr ? args.worker->device : device, uploadList);
    }
}

void TileInterpolator::interpolate(const FrameInterpolationArgs& args) {
    if (!usable(args)) {
        return;
    }
    const float w = args.curFrameWeight;
    for (const uint32_t slot : args.currentMatching->workloadIndices) {
        const WorkloadMatching* m = slot < WorkloadSlots ? interpolatedMatching(args, slot) : nullptr;
        if (m == nullptr) {
            continue;
        }
        const std::vector<RDPTile>& tiles = args.queue->workloads[slot].rdpTiles;
        std::vector<RDPTile>& out = blended[slot];
        // Starting from a full copy lets unmatched tiles, and the fields other than the four
        // coordinates, pass through as recorded.
        out.assign(tiles.begin(), tiles.end());
        const size_t count = std::min(out.size(), m->tileStates.size());
        for (size_t i = 0; i < count; ++i) {
            const TileMatch& match = m->tileStates[i];
            if (!match.matched) {
                continue;
            }
            RDPTile& tile = out[i];
            float* coordinates[4] = {&tile.uls, &tile.ult, &tile.lrs, &tile.lrt};
            // Weight 0 gives the previous coordinate and weight 1 the current one. With uls going
            // from 8 to 12 and a weight of 0.25, the result is 8 + 4 * 0.25 = 9.
            for (int c = 0; c < 4; ++c) {
                *coordinates[c] = match.previous[c] + (*coordinates[c] - match.previous[c]) * w;
            }
        }
    }
}

void TileInterpolator::upload(const FrameInterpolationArgs& args) {
    uploadBlended(args, blended, [](Workload& w) -> std::pair<size_t, UploadBuffers*> {
        return {w.rdpTiles.size(), &w.drawData.drawBuffers[BlendedTileRange]};
    });
}

void LookAtInterpolator::interpolate(const FrameInterpolationArgs& args) {
    if (!usable(args)) {
        return;
    }
    // The deltas are subtracted from the current direction, so the factor is the part still to
    // come. At weight 0.75, an x of 0.6 with a delta of 0.2 becomes 0.6 - 0.25 * 0.2 = 0.55.
    const float remaining = 1.0f - args.curFrameWeight;
    for (const uint32_t slot : args.currentMatching->workloadIndices) {
        const WorkloadMatching* m = slot < WorkloadSlots ? interpolatedMatching(args, slot) : nullptr;
        if (m == nullptr) {
            continue;
        }
        const std::vector<RSPLookAt>& lookAts = args.queue->workloads[slot].vertexLists.lookAts;
        std::vector<RSPLookAt>& out = blended[slot];
        out.assign(lookAts.begin(), lookAts.end());
        const size_t count = std::min(out.size(), m->lookAtStates.size());
        for (size_t i = 0; i < count; ++i) {
            const LookAtMatch& match = m->lookAtStates[i];
            if (!match.matched) {
                continue;
            }
            RSPLookAt& lookAt = out[i];
            lookAt.x = {lookAt.x.x - remaining * match.xDelta.x, lookAt.x.y - remaining * match.xDelta.y,
                        lookAt.x.z - remaining * match.xDelta.z};
            lookAt.y = {lookAt.y.x - remaining * match.yDelta.x, lookAt.y.y - remaining * match.yDelta.y,
                        lookAt.y.z - remaining * match.yDelta.z};
        }
    }
}

void LookAtInterpolator::upload(const FrameInterpolationArgs& args) {
    uploadBlended(args, blended, [](Workload& w) -> std::pair<size_t, UploadBuffers*> {
        return {w.vertexLists.lookAts.size(), &w.drawData.drawBuffers[BlendedLookAtRange]};
    });
}

void WorldTransformInterpolator::interpolate(const FrameInterpolationArgs& args) {
    if (!usable(args)) {
        return;
    }
    for (const uint32_t slot : args.currentMatching->workloadIndices) {
        if (slot >= WorkloadSlots) {
            continue;
        }
        BlendedWorldTransforms& out = blended[slot];
        // Clearing comes before the test for a matching because upload takes an empty current list
        // as the sign to send the recorded matrices. Matrices left from an earlier frame would be
        // sent instead.
        out.current.clear();
        out.previous.clear();
        out.inverseTransposes.clear();
        const std::vector<float4x4>& worlds = args.queue->workloads[slot].vertexLists.worldTransforms;
        const WorkloadMatching* m = interpolatedMatching(args, slot);
        if (m == nullptr || worlds.empty()) {
            // Only the inverse transposes are built here, since they have no recorded counterpart
            // that upload could fall back on.
            for (const float4x4& world : worlds) {
                out.inverseTransposes.push_back(inverseTranspose(world));
            }
            continue;
        }
        // These are read from the previous workload's slot in the same ring, so that slot must
        // still hold its frame's matrices.
        const std::vector<float4x4>& previousWorlds =
            args.queue->workloads[m->previousWorkloadIndex].vertexLists.worldTransforms;
        for (size_t i = 0; i < worlds.size(); ++i) {
            const float4x4& world = worlds[i];
            const InterpolatedTransform* state = i < m->worldStates.size() ? &m->worldStates[i] : nullptr;
            if (state == nullptr || !state->matched || state->matchedIndex >= previousWorlds.size()) {
                // The same matrix at both ends means no motion within the display frame. Pushing
                // to all three lists on both paths keeps index i the same transform throughout.
                out.current.push_back(world);
                out.previous.push_back(world);
                out.inverseTransposes.push_back(inverseTranspose(world));
                continue;
            }
            const float4x4& before = previousWorlds[state->matchedIndex];
            float4x4 blendedMatrix;
            // Both calls write to the same local matrix, and the inverse transpose is taken from
            // what the second leaves there. The blend for the display frame's end must therefore
            // come last, or the normals would belong to its start.
            out.previous.push_back(state->interpolate(blendedMatrix, args.prevFrameWeight, before, world, true));
            out.current.push_back(state->interpolate(blendedMatrix, args.curFrameWeight, before, world, true));
            out.inverseTransposes.push_back(inverseTranspose(blendedMatrix));
        }
    }
}

void WorldTransformInterpolator::upload(const FrameInterpolationArgs& args) {
    if (!usable(args)) {
        return;
    }
    uploadList.clear();
    for (const uint32_t slot : args.currentMatching->workloadIndices) {
        if (slot >= WorkloadSlots) {
            continue;
        }
        Workload& workload = args.queue->workloads[slot];
        DrawData& drawData = workload.drawData;
        const std::vector<float4x4>& worlds = workload.vertexLists.worldTransforms;
        const BlendedWorldTransforms& out = blended[slot];
        const uint64_t count = worlds.size();
        const bool interpolated = interpolatedMatching(args, slot) != nullptr && !out.current.empty();
        // Without blending, start and end both receive the recorded matrices, so the workload is
        // drawn without movement between them.
        appendUpload(uploadList, interpolated ? out.current : worlds, count, drawData.drawBuffers[BlendedWorldRange]);
        appendUpload(uploadList, interpolated ? out.previous : worlds, count, drawData.previousWorldBuffers);
        appendUpload(uploadList, out.inverseTransposes, count, drawData.inverseWorldBuffers);
    }
    submit(args);
}

} // namespace Vexo
