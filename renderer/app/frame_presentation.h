#pragma once
// What the present thread shares with the rest of the renderer, apart from the ring:
// the swap-chain size and refresh rate it publishes, the frame record it completes, and
// the upload of a framebuffer copied out of RDRAM into a render target.
#include <cstdint>
#include <vector>

namespace Vexo {

class ApplicationWindow;
struct Framebuffer;
struct FramebufferChangePool;
struct FramebufferOperation;
struct RenderTarget;
struct RenderWorker;
struct SharedResources;
struct ShaderLibrary;

/// Marks the current frame record as fully presented and wakes the workload thread.
void markFrameRecordPresented(SharedResources* shared);
/// Stores the swap chain's size, flagging a change.
void storeSwapChainSize(SharedResources* shared, uint32_t width, uint32_t height);
void storeSwapChainRate(SharedResources* shared, uint32_t rate);
/// Re-detects the monitor's refresh rate and stores the lower of it and `cachedSwapChainRate`.
void storeDetectedRefreshRate(ApplicationWindow* window, SharedResources* shared, uint32_t cachedSwapChainRate);
bool windowMoved(ApplicationWindow* window);
/// The window's refresh rate; unknown (0xFFFFFFFF) without a window.
uint32_t windowRefreshRate(const ApplicationWindow* window);
/// Gives the scratch textures of the operations back to the pool.
void releaseOperationTextures(FramebufferChangePool& pool, const std::vector<FramebufferOperation>& operations);

/// Records into the worker's open list the upload of `bytes` (a width x height image of
/// pixel size `siz` in the console's byte order, as copied out of RDRAM) into `target`
/// at scale 1, sizing the target to the image. Uses `framebuffer` as the upload's
/// description and a texture of `pool`. Returns whether the target received the image.
bool uploadRDRAMImage(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChangePool& pool,
                      RenderTarget& target, const std::vector<uint8_t>& bytes, uint32_t address, uint32_t width,
                      uint32_t height, uint8_t siz, const ShaderLibrary* shaderLibrary);

} // namespace Vexo
