// The state's auxiliary GPU objects.
#include "renderer/workloads/gpu_objects.h"

#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

void processWorkloadVertices(RSPProcess& process, RenderWorker* worker, Workload& workload, float prevFrameWeight,
                             float curFrameWeight) {
    // The output-use marks are cleared before update runs, so nothing set during this pass is
    // wiped.
    workload.drawData.clearProcessOutputUse();
    const DrawLists lists = drawListsOf(workload);
    RSPProcess::UpdateArguments arguments;
    arguments.worker = worker;
    // The draw lists are a local of this function, so the pointer is good only until it returns.
    arguments.drawLists = &lists;
    arguments.drawData = &workload.drawData;
    arguments.prevFrameWeight = prevFrameWeight;
    arguments.curFrameWeight = curFrameWeight;
    process.update(arguments);
}

// Without a device it returns before touching the workload. The vertex process is made on the
// first call and reused by later ones; the holder keeps ownership of the returned pointer.
RSPProcess* DescriptorSetHolder::prepare(RenderWorker* worker, Workload& workload) {
    if (device == nullptr) {
        return nullptr;
    }
    if (rspProcess == nullptr) {
        rspProcess = std::make_unique<RSPProcess>(device);
    }
    // A frame drawn at once is the recorded frame itself: no in-between weights.
    processWorkloadVertices(*rspProcess, worker, workload, 0.0f, 1.0f);
    return rspProcess.get();
}

// A given uploader wins and nothing is made. The result is null only when none is given, none was
// made earlier and there is no device.
BufferUploader* DescriptorSetHolder::textureRecordUploader(BufferUploader* given) {
    if (given != nullptr) {
        return given;
    }
    if (ownTextureRecordUploader == nullptr && device != nullptr) {
        ownTextureRecordUploader = std::make_unique<BufferUploader>(device);
    }
    return ownTextureRecordUploader.get();
}

RenderFramebufferStorage* FramebufferObjectCache::get(RenderTarget* colorTarget, RenderTarget* depthTarget) {
    // The first lookup of a pair inserts an empty entry, and the reference lets the code below
    // fill it in place. Pairs are ordered and compared by pointer; a null side leaves its half of
    // the key at the default.
    std::unique_ptr<RenderFramebufferStorage>& storage = storages[{colorTarget, depthTarget}];
    if (storage == nullptr) {
        RenderFramebufferKey key;
        if (colorTarget != nullptr) {
            key.colorKey = RenderTargetKey(colorTarget->address, colorTarget->width, 0, colorTarget->usage);
        }
        if (depthTarget != nullptr) {
            key.depthKey = RenderTargetKey(depthTarget->address, depthTarget->width, 0, depthTarget->usage);
        }
        storage = makeRenderFramebufferStorage(device, key, colorTarget, depthTarget);
    }
    return storage.get();
}

void FramebufferObjectCache::dropTarget(const RenderTarget* target) {
    // One target can stand in several pairs and on either side, so the whole map is walked. erase
    // returns the following entry, which takes the place of the increment.
    for (auto it = storages.begin(); it != storages.end();) {
        if (it->first.first == target || it->first.second == target) {
            it = storages.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Vexo
