#pragma once
// The objects that move work to the GPU and frames to the screen: the command queue with
// its submission protocol, the CPU-waitable fence, the queue-to-queue semaphore (both on
// ID3D12Fence) and the swap chain, which needs DXGI and is reported without it.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/render_interface.h"

struct IDXGISwapChain3;

namespace pravik {

struct D3D12Device;

/// The Direct3D 12 list type of a queue or list type; false for a type that has none.
bool commandListTypeOf(RenderCommandListType type, D3D12_COMMAND_LIST_TYPE& listType);

struct D3D12CommandQueue : RenderCommandQueue {
    ID3D12CommandQueue* d3d = nullptr;
    D3D12Device* device = nullptr;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    D3D12CommandQueue(D3D12Device* device, RenderCommandListType type);
    ~D3D12CommandQueue() override;
    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;
};

struct D3D12CommandFence : RenderCommandFence {
    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    // Auto-reset: each completion releases one wait.
    HANDLE fenceEvent = nullptr;
    // The next value to signal.
    uint64_t fenceValue = 0;

    explicit D3D12CommandFence(D3D12Device* device);
    ~D3D12CommandFence() override;
};

struct D3D12CommandSemaphore : RenderCommandSemaphore {
    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    // The last value signalled; the fence starts there, so a wait before any signal passes.
    uint64_t semaphoreValue = 0;

    explicit D3D12CommandSemaphore(D3D12Device* device);
    ~D3D12CommandSemaphore() override;
};

struct D3D12SwapChain : RenderSwapChain {
    RenderWindow window = nullptr;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t textureCount = 0;
    bool presentWait = false;
    uint32_t maxFrameLatency = 0;
    // The DXGI swap chain; null without DXGI.
    IDXGISwapChain3* d3d = nullptr;
    HANDLE waitableObject = nullptr;
    D3D12CommandQueue* commandQueue = nullptr;
    std::vector<D3D12Texture> textures;
    DXGI_FORMAT nativeFormat = DXGI_FORMAT_UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    bool vsyncEnabled = true;
    uint32_t swapChainFlags = 0;

    D3D12SwapChain(D3D12CommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~D3D12SwapChain() override;
    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsync(bool vsync) override;
    bool isVsync() const override;
    uint32_t getWidth() const override;
    uint32_t getHeight() const override;
    RenderTexture* getTexture(uint32_t index) override;
    uint32_t getTextureCount() const override;
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    RenderWindow getWindow() const override;
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override;
};

} // namespace pravik
