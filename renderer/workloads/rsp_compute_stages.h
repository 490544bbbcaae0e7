#pragma once
// The GPU's share of the console's vertex work, once per workload: RSPProcess binds the
// workload's recorded vertices and RSP state to the rspProcess pass (screen positions,
// texture coordinates and colours) and its vertex modifications to the rspModify pass,
// and records both; RSPWorld owns the set of the world-space vertex pass.
#include <cstdint>
#include <memory>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/rsp_compute_blocks.h"
#include "renderer/workloads/draw_data.h"

namespace Vexo {

struct RenderWorker;
struct ShaderLibrary;

class RSPProcess {
public:
    struct UpdateArguments {
        RenderWorker* worker = nullptr;
        const DrawLists* drawLists = nullptr; // the workload's draw-data lists
        DrawData* drawData = nullptr;         // their GPU buffers and the RSP output record
        float prevFrameWeight = 0.0f;
        float curFrameWeight = 1.0f;
    };

    /// Creates the two descriptor sets; when the second cannot be made the first is
    /// released before the exception leaves.
    explicit RSPProcess(pravik::RenderDevice* device);
    ~RSPProcess();
    RSPProcess(const RSPProcess&) = delete;
    RSPProcess& operator=(const RSPProcess&) = delete;

    /// Takes the vertices recorded since the output offsets and binds the buffers; the
    /// offsets advance past them.
    void update(const UpdateArguments& arguments);
    /// Records the passes that have work into the worker's command list.
    void recordPasses(RenderWorker* worker, const ShaderLibrary& library, const DrawData& drawData);

    RSPProcessCB processConstants;
    RSPModifyCB modifyConstants;
    std::unique_ptr<RSPProcessDescriptorSet> processSet;
    std::unique_ptr<RSPModifyDescriptorSet> modifySet;
};

/// The world-space vertex pass: every vertex at the display frame's instant, moved back
/// along its velocity and through its interpolated world matrix, with its world normal
/// and its motion since the display frame's start.
class RSPWorld {
public:
    struct Inputs {
        RenderWorker* worker = nullptr;
        const DrawLists* drawLists = nullptr; // the workload's draw-data lists
        DrawData* drawData = nullptr;         // their GPU buffers and the RSP output record
        float curFrameWeight = 1.0f;
        float prevFrameWeight = 0.0f;
    };

    explicit RSPWorld(pravik::RenderDevice* device);
    ~RSPWorld();
    RSPWorld(const RSPWorld&) = delete;
    RSPWorld& operator=(const RSPWorld&) = delete;

    /// Takes the vertices past the world outputs' offsets and binds the buffers; the
    /// offsets advance past them.
    void update(const Inputs& inputs);
    /// Records the pass into the worker's command list when it has vertices.
    void recordPass(RenderWorker* worker, const ShaderLibrary& library, const DrawData& drawData);

    RSPWorldCB worldConstants;
    std::unique_ptr<RSPWorldDescriptorSet> worldSet;
};

} // namespace Vexo
