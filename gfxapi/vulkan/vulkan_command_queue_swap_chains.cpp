// The command queue's side of the swap chain: a swap chain presents on the native
// queue of the command queue that made it.
#include "gfxapi/vulkan/vulkan_command_queue.h"

#include "gfxapi/vulkan/vulkan_swap_chain.h"

namespace pravik {

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

} // namespace pravik
