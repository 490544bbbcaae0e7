#pragma once
// The auxiliary GPU objects of a renderer state, beside its framebuffer renderer: what
// a frame drawn at once on the interpreter's thread needs besides render targets. They
// are made on the render device at the state's set-up and live with the state.
#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "gfxapi/render_interface.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/rsp_compute_stages.h"

namespace Vexo {

struct RenderWorker;
struct Workload;

/// Runs the vertex passes over the workload's recorded vertices for a display frame
/// that ends `curFrameWeight` and starts `prevFrameWeight` into the game frame.
void processWorkloadVertices(RSPProcess& process, RenderWorker* worker, Workload& workload, float prevFrameWeight,
                             float curFrameWeight);

/// The descriptor sets of the vertex passes of a frame drawn at once, and the uploader
/// of its texture records when the application gives the state no third uploader.
struct DescriptorSetHolder {
    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<RSPProcess> rspProcess;
    std::unique_ptr<BufferUploader> ownTextureRecordUploader;

    DescriptorSetHolder() = default;
    explicit DescriptorSetHolder(pravik::RenderDevice* renderDevice) : device(renderDevice) {}

    /// Binds the workload's recorded vertices and RSP records to the vertex passes, from
    /// the first vertex on; the passes are recorded with the workload's uploads. Null
    /// without a device.
    RSPProcess* prepare(RenderWorker* worker, Workload& workload);
    /// `given`, or an uploader of the holder's own made on first use.
    BufferUploader* textureRecordUploader(BufferUploader* given);
};

/// Framebuffer objects over pairs of render targets, made on first use. One built on a
/// target must be dropped when the target is recreated (it grew).
class FramebufferObjectCache {
public:
    FramebufferObjectCache() = default;
    explicit FramebufferObjectCache(pravik::RenderDevice* renderDevice) : device(renderDevice) {}

    RenderFramebufferStorage* get(RenderTarget* colorTarget, RenderTarget* depthTarget);
    void dropTarget(const RenderTarget* target);
    void destroyAll() { storages.clear(); }
    size_t size() const { return storages.size(); }

    pravik::RenderDevice* device = nullptr;

private:
    std::map<std::pair<const RenderTarget*, const RenderTarget*>, std::unique_ptr<RenderFramebufferStorage>> storages;
};

} // namespace Vexo
