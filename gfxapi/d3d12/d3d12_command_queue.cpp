/*
 * Submits recorded lists to a Direct3D 12 queue and orders them through fences whose values only
 * rise. A submission queues its waits, then its lists, then its signals, and arms the CPU fence's
 * event, on which waitForCommandFence later blocks. Semaphores and fences carry their own
 * counters, which executeCommandLists advances. An object whose creation failed keeps a null
 * native pointer, and submission passes over it. The swap chain has no DXGI object behind it, so
 * presenting, resizing and acquiring all return false.
 */
#include "gfxapi/d3d12/d3d12_command_queue.h"

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_command_list.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_result.h"
#include "gfxapi/d3d12/d3d12_vkd3d.h"

namespace pravik {

namespace {

// The top bit is set, so as a signed HRESULT the value is negative and counts as a failure.
constexpr HRESULT DXGI_SWAP_CHAIN_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);

// On false the output is left as it was, so callers must test the result before using listType.
bool toD3D12ListType(RenderCommandListType type, D3D12_COMMAND_LIST_TYPE& listType) {
    switch (type) {
    case RenderCommandListType::DIRECT:
        listType = D3D12_COMMAND_LIST_TYPE_DIRECT;
        return true;
    case RenderCommandListType::COMPUTE:
        listType = D3D12_COMMAND_LIST_TYPE_COMPUTE;
        return true;
    case RenderCommandListType::COPY:
        listType = D3D12_COMMAND_LIST_TYPE_COPY;
        return true;
    default:
        return false;
    }
}

// One array per thread, reused by each submission: it must be cleared before filling, and its
// contents last only until the thread's next submission.
std::vector<ID3D12CommandList*>& submissionScratch() {
    thread_local std::vector<ID3D12CommandList*> lists;
    return lists;
}

} // namespace

bool commandListTypeOf(RenderCommandListType type, D3D12_COMMAND_LIST_TYPE& listType) {
    return toD3D12ListType(type, listType);
}

// ---- Queue ----

D3D12CommandQueue::D3D12CommandQueue(D3D12Device* device, RenderCommandListType type) : device(device), type(type) {
    D3D12_COMMAND_QUEUE_DESC queueDesc{};
    // A type without a native counterpart leaves d3d null and reports nothing; executeCommandLists
    // then returns at once.
    if (!toD3D12ListType(type, queueDesc.Type)) {
        return;
    }
    const HRESULT result =
        device->d3d->CreateCommandQueue(&queueDesc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&d3d));
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandQueue", result);
        d3d = nullptr;
    }
}

D3D12CommandQueue::~D3D12CommandQueue() {
    releaseCom(d3d);
}

std::unique_ptr<RenderCommandList> D3D12CommandQueue::createCommandList() {
    return std::make_unique<D3D12CommandList>(this);
}

std::unique_ptr<RenderSwapChain> D3D12CommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<D3D12SwapChain>(this, desc);
}

void D3D12CommandQueue::executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                            RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                            RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                                            RenderCommandFence* signalFence) {
    if (d3d == nullptr) {
        return;
    }
    // These waits run on the GPU timeline and do not block the caller. Each one is for the value
    // last signalled at this moment, so the signalling submission must be made before the waiting
    // one; otherwise the wait is for an older value and may pass too early.
    for (uint32_t i = 0; i < waitSemaphoreCount; ++i) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(waitSemaphores[i]);
        if (semaphore->d3d != nullptr) {
            d3d->Wait(semaphore->d3d, semaphore->semaphoreValue);
        }
    }
    if (commandListCount != 0) {
        std::vector<ID3D12CommandList*>& lists = submissionScratch();
        lists.clear();
        for (uint32_t i = 0; i < commandListCount; ++i) {
            // A list whose creation failed has nothing to run.
            ID3D12GraphicsCommandList* list = static_cast<const D3D12CommandList*>(commandLists[i])->d3d;
            if (list != nullptr) {
                lists.push_back(list);
            }
        }
        // When every list was dropped the native call is skipped, but the signals below are still
        // queued, so whatever waits on this submission can go on.
        if (!lists.empty()) {
            d3d->ExecuteCommandLists(static_cast<UINT>(lists.size()), lists.data());
        }
    }
    for (uint32_t i = 0; i < signalSemaphoreCount; ++i) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(signalSemaphores[i]);
        // Raised before signalling, so semaphoreValue stays the value a later wait needs. From the
        // initial 1, the first submission signals 2 and a following wait asks for 2.
        semaphore->semaphoreValue += 1;
        if (semaphore->d3d != nullptr) {
            d3d->Signal(semaphore->d3d, semaphore->semaphoreValue);
        }
    }
    if (signalFence != nullptr) {
        auto* fence = static_cast<D3D12CommandFence*>(signalFence);
        if (fence->d3d != nullptr) {
            // The same value must be signalled and armed before the counter moves on. On first use
            // the queue signals 1, the event is set when the fence reaches 1, and fenceValue
            // becomes 2 for the next submission.
            d3d->Signal(fence->d3d, fence->fenceValue);
            fence->d3d->SetEventOnCompletion(fence->fenceValue, fence->fenceEvent);
            fence->fenceValue += 1;
        }
    }
}

// Each wait uses up one completion of the event, so it pairs with one submission that was given
// this fence. A second wait without a new submission blocks forever. A fence whose creation failed
// has no event and returns at once.
void D3D12CommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* d3dFence = static_cast<D3D12CommandFence*>(fence);
    if (d3dFence->fenceEvent != nullptr) {
        vkd3d_wait_event(d3dFence->fenceEvent, VKD3D_WAIT_FOREVER);
    }
}

// ---- Fence and semaphore ----

D3D12CommandFence::D3D12CommandFence(D3D12Device* device) : device(device) {
    const HRESULT result =
        device->d3d->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&d3d));
    if (FAILED(result)) {
        reportD3D12Failure("CreateFence", result);
        d3d = nullptr;
        return;
    }
    fenceEvent = vkd3d_create_event();
    // The native fence starts at 0, so the first signal must be higher; armed for 0, the event
    // would be set before any work had run.
    fenceValue = 1;
}

D3D12CommandFence::~D3D12CommandFence() {
    releaseCom(d3d);
    if (fenceEvent != nullptr) {
        vkd3d_destroy_event(fenceEvent);
    }
}

D3D12CommandSemaphore::D3D12CommandSemaphore(D3D12Device* device) : device(device) {
    const HRESULT result =
        device->d3d->CreateFence(1, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&d3d));
    if (FAILED(result)) {
        reportD3D12Failure("CreateFence", result);
        d3d = nullptr;
        return;
    }
    // Must equal the initial value given to CreateFence above: a higher one would make a wait
    // before the first signal block.
    semaphoreValue = 1;
}

D3D12CommandSemaphore::~D3D12CommandSemaphore() {
    releaseCom(d3d);
}

// ---- Swap chain ----

D3D12SwapChain::D3D12SwapChain(D3D12CommandQueue* commandQueue, const RenderSwapChainDesc& desc)
    : window(desc.renderWindow), format(desc.format), textureCount(desc.textureCount), presentWait(desc.presentWait),
      maxFrameLatency(desc.maxFrameLatency), commandQueue(commandQueue), nativeFormat(toDXGI(desc.format)) {
    // Flip-model swap chains are made by the DXGI factory, which this platform lacks:
    // the swap chain stays empty, without buffers.
    reportD3D12Failure("CreateSwapChainForHwnd", DXGI_SWAP_CHAIN_UNSUPPORTED);
}

D3D12SwapChain::~D3D12SwapChain() {
    textures.clear();
}

bool D3D12SwapChain::present(uint32_t, RenderCommandSemaphore**, uint32_t) {
    // Nothing can be presented without a DXGI swap chain.
    return false;
}

void D3D12SwapChain::wait() {
    // The handle starts null and nothing here assigns it, so the call returns without blocking.
    if (waitableObject != nullptr) {
        vkd3d_wait_event(waitableObject, VKD3D_WAIT_FOREVER);
    }
}

bool D3D12SwapChain::resize() {
    // There are no buffers to remake without a DXGI swap chain.
    return false;
}

bool D3D12SwapChain::needsResize() const {
    return d3d == nullptr;
}

void D3D12SwapChain::setVsync(bool vsync) {
    vsyncEnabled = vsync;
}

bool D3D12SwapChain::isVsync() const {
    return vsyncEnabled;
}

uint32_t D3D12SwapChain::getWidth() const {
    return width;
}

uint32_t D3D12SwapChain::getHeight() const {
    return height;
}

RenderTexture* D3D12SwapChain::getTexture(uint32_t index) {
    // The array has no textures without a DXGI swap chain, so callers must be ready for null at
    // any index.
    return index < textures.size() ? &textures[index] : nullptr;
}

uint32_t D3D12SwapChain::getTextureCount() const {
    return textureCount;
}

bool D3D12SwapChain::acquireTexture(RenderCommandSemaphore*, uint32_t*) {
    // The semaphore is not signalled and the index is not written, so callers must test the result
    // before using either.
    return false;
}

RenderWindow D3D12SwapChain::getWindow() const {
    return window;
}

bool D3D12SwapChain::isEmpty() const {
    return d3d == nullptr || width == 0 || height == 0;
}

uint32_t D3D12SwapChain::getRefreshRate() const {
    return 0;
}

} // namespace pravik
