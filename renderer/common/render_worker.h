#pragma once
// The renderer's unit of synchronous GPU submission: one command queue with one
// command list and one fence, under a name. Callers record a whole batch, then
// execute and wait; one thread at a time records on a worker.
#include <memory>
#include <string>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct RenderWorker {
    pravik::RenderDevice* device = nullptr; // borrowed
    std::string name;
    std::unique_ptr<pravik::RenderCommandQueue> commandQueue;
    std::unique_ptr<pravik::RenderCommandList> commandList;
    std::unique_ptr<pravik::RenderCommandFence> commandFence;

    RenderWorker(pravik::RenderDevice* device, std::string name, pravik::RenderCommandListType queueType);
    ~RenderWorker();
    RenderWorker(const RenderWorker&) = delete;
    RenderWorker& operator=(const RenderWorker&) = delete;

    /// Submits the list alone, signalling the worker's fence.
    void execute();
    /// Waits for the fence of the last execution.
    void wait();
};

/// Begins the worker's list; on leaving the scope ends it, executes it and waits.
/// Scopes on one worker follow each other; they never nest.
struct RenderWorkerScope {
    RenderWorker* worker = nullptr; // borrowed

    explicit RenderWorkerScope(RenderWorker* worker);
    ~RenderWorkerScope(); // a failure in here ends the program
    RenderWorkerScope(const RenderWorkerScope&) = delete;
    RenderWorkerScope& operator=(const RenderWorkerScope&) = delete;
};

} // namespace Vexo
