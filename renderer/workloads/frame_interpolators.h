#pragma once
// Blended RSP inputs of an in-between frame, prepared on the CPU and uploaded into each
// workload's GPU buffers: texture tiles scrolled part of the way (processor A), look-at
// directions turned part of the way (B), and world matrices at the display frame's
// start and end with their inverse transposes for the world-space vertex pass (C).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "renderer/common/rsp_records.h"
#include "renderer/common/vector_types.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_tile.h"

namespace pravik {
struct RenderDevice;
}

namespace Vexo {

struct FrameMatching;
struct RenderWorker;
struct WorkloadQueue;

/// One display frame's arguments.
struct FrameInterpolationArgs {
    RenderWorker* worker = nullptr;
    WorkloadQueue* queue = nullptr;
    const FrameMatching* currentMatching = nullptr;
    const FrameMatching* previousMatching = nullptr; // absent: nothing is blended
    float curFrameWeight = 1.0f;                     // end of the display frame in the game frame
    float prevFrameWeight = 0.0f;                    // its start
};

/// The uploader and upload list each interpolator owns.
class InterpolatorUploads {
public:
    static constexpr uint32_t WorkloadSlots = 4;

    InterpolatorUploads() = default;
    ~InterpolatorUploads();
    InterpolatorUploads(const InterpolatorUploads&) = delete;
    InterpolatorUploads& operator=(const InterpolatorUploads&) = delete;

    /// Creates a new uploader, replacing an earlier one.
    void setup(pravik::RenderDevice* device);
    BufferUploader* uploader() { return bufferUploader.get(); }

protected:
    /// Hands the list to the uploader, on the worker's device when there is one.
    void submit(const FrameInterpolationArgs& args);
    /// Uploads the blended records of every interpolated workload into the buffer
    /// `destinationOf` (workload) names with its record count; submits only when there are some.
    template <typename T, typename Destination>
    void uploadBlended(const FrameInterpolationArgs& args, const std::array<std::vector<T>, WorkloadSlots>& blended,
                       Destination destinationOf);

    std::unique_ptr<BufferUploader> bufferUploader;
    pravik::RenderDevice* device = nullptr;
    std::vector<BufferUpload> uploadList;
};

/// Processor A: tile coordinates of matched tiles, from where they were towards where they are.
class TileInterpolator : public InterpolatorUploads {
public:
    void interpolate(const FrameInterpolationArgs& args);
    /// Uploads the blended tiles of every interpolated workload; submits only when there are some.
    void upload(const FrameInterpolationArgs& args);
    const std::vector<RDPTile>& blendedTiles(uint32_t workloadIndex) const { return blended[workloadIndex]; }

private:
    std::array<std::vector<RDPTile>, WorkloadSlots> blended;
};

/// Processor B: look-at directions of matched look-ats, turned back by the part of the
/// game frame that has not elapsed.
class LookAtInterpolator : public InterpolatorUploads {
public:
    void interpolate(const FrameInterpolationArgs& args);
    void upload(const FrameInterpolationArgs& args);
    const std::vector<RSPLookAt>& blendedLookAts(uint32_t workloadIndex) const { return blended[workloadIndex]; }

private:
    std::array<std::vector<RSPLookAt>, WorkloadSlots> blended;
};

/// The world matrices one workload is drawn with for a display frame.
struct BlendedWorldTransforms {
    std::vector<float4x4> current;           // at the display frame's end
    std::vector<float4x4> previous;          // at its start
    std::vector<float4x4> inverseTransposes; // of `current`
};

/// Processor C: matched world matrices blended at both ends of the display frame.
class WorldTransformInterpolator : public InterpolatorUploads {
public:
    void interpolate(const FrameInterpolationArgs& args);
    /// Always submits: a workload that is not interpolated gets its recorded matrices.
    void upload(const FrameInterpolationArgs& args);
    const BlendedWorldTransforms& transforms(uint32_t workloadIndex) const { return blended[workloadIndex]; }

private:
    std::array<BlendedWorldTransforms, WorkloadSlots> blended;
};

/// The transpose of the inverse: what carries normals through a world matrix.
float4x4 inverseTranspose(const float4x4& m);

} // namespace Vexo
