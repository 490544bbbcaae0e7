#pragma once
// Turns the view and projection matrices recorded per transform into the ones the GPU
// uses for a display frame: 3D projections widened for a wide target, "cover" HUD
// projections scaled, the inspector's free camera substituted, view and projection
// blended with the previous game frame for in-between frames, and the view-projection
// products uploaded into each workload's view-projection buffer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "renderer/common/vector_types.h"
#include "renderer/workloads/buffer_uploader.h"

namespace pravik {
struct RenderDevice;
}

namespace Vexo {

struct FrameMatching;
struct ProjectionRef;
struct RenderWorker;
struct WorkloadQueue;

/// One display frame's arguments.
struct ProjectionProcessorArgs {
    RenderWorker* worker = nullptr;
    WorkloadQueue* queue = nullptr;
    const FrameMatching* currentMatching = nullptr;
    const FrameMatching* previousMatching = nullptr; // absent: no interpolation source
    float curFrameWeight = 1.0f;
    float prevFrameWeight = 0.0f;
    float aspectRatioScale = 1.0f; // e = target aspect / source aspect
};

/// The matrices of one workload, one entry per recorded view-projection transform.
struct ProcessedTransforms {
    std::vector<float4x4> views;
    std::vector<float4x4> projections;
    std::vector<float4x4> viewProjections;
    std::vector<float4x4> previousViews;
    std::vector<float4x4> previousProjections;
    std::vector<float4x4> previousViewProjections;
};

/// The inspector's free camera as stamped into a workload's camera block: the enabled
/// byte, then groupIndex (u32), view, inverseView, projection (4 x 4 floats each),
/// nearPlane, farPlane and fieldOfView (floats), packed in that order.
struct FreeCameraStamp {
    bool enabled = false;
    uint32_t groupIndex = 0;
    float4x4 view = float4x4::identity();
    float4x4 projection;
};
namespace FreeCameraBlock {
constexpr size_t EnabledOffset = 0;
constexpr size_t GroupIndexOffset = 1;
constexpr size_t ViewOffset = 5;
constexpr size_t InverseViewOffset = ViewOffset + sizeof(float4x4);
constexpr size_t ProjectionOffset = InverseViewOffset + sizeof(float4x4);
constexpr size_t NearPlaneOffset = ProjectionOffset + sizeof(float4x4);
constexpr size_t Size = NearPlaneOffset + 3 * sizeof(float);
} // namespace FreeCameraBlock

/// The camera of a block; a block too short for the matrices gives a disabled camera.
FreeCameraStamp readFreeCamera(const std::vector<uint8_t>& cameraBlock);

class ProjectionProcessor {
public:
    static constexpr uint32_t WorkloadSlots = 4;

    ProjectionProcessor();
    ~ProjectionProcessor();
    ProjectionProcessor(const ProjectionProcessor&) = delete;
    ProjectionProcessor& operator=(const ProjectionProcessor&) = delete;

    /// Creates a new uploader, replacing an earlier one.
    void setup(pravik::RenderDevice* device);
    /// Fills the processed matrices of every workload of the current matching.
    void process(const ProjectionProcessorArgs& args);
    /// Hands the view-projection matrices of every listed workload to the uploader.
    void upload(const ProjectionProcessorArgs& args);

    BufferUploader* uploader() { return bufferUploader.get(); }
    /// The processed matrices of a ring slot (0 to 3).
    const ProcessedTransforms& transforms(uint32_t workloadIndex) const { return processed[workloadIndex]; }

private:
    /// One projection of a transform group; `itemIndex` is the group's place in its list.
    void processProjection(const ProjectionProcessorArgs& args, const ProjectionRef& ref, uint32_t itemIndex);

    std::unique_ptr<BufferUploader> bufferUploader;
    pravik::RenderDevice* device = nullptr;
    std::vector<BufferUpload> uploadList;
    std::array<ProcessedTransforms, WorkloadSlots> processed;
};

} // namespace Vexo
