#include "renderer/common/render_worker.h"

namespace Vexo {

RenderWorker::RenderWorker(pravik::RenderDevice* device, std::string name, pravik::RenderCommandListType queueType)
    : device(device), name(std::move(name)) {
    commandQueue = device->createCommandQueue(queueType);
    commandList = commandQueue->createCommandList();
    commandFence = device->createCommandFence();
}

RenderWorker::~RenderWorker() {
    // Each object goes before the one that made it.
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void RenderWorker::execute() {
    const pravik::RenderCommandList* lists[] = {commandList.get()};
    commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, commandFence.get());
}

void RenderWorker::wait() {
    commandQueue->waitForCommandFence(commandFence.get());
}

RenderWorkerScope::RenderWorkerScope(RenderWorker* worker) : worker(worker) {
    worker->commandList->begin();
}

// noexcept by default: an exception from the back end here terminates the program.
RenderWorkerScope::~RenderWorkerScope() {
    worker->commandList->end();
    worker->execute();
    worker->wait();
}

} // namespace Vexo
