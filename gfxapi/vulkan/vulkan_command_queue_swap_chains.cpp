// The command queue's side of the swap chain. The swap chain does not exist yet in
// this back end: no swap chain is made.
#include "vulkan/vulkan_command_queue.h"

namespace pravik {

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc&) {
    return nullptr;
}

} // namespace pravik
