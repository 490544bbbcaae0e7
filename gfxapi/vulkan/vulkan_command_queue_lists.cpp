// The command queue's side of the command list: making one and reading its command
// buffer. The command list does not exist yet in this back end: no list is made, so
// no command buffer is ever asked for.
#include "vulkan/vulkan_command_queue.h"

namespace pravik {

std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList() {
    return nullptr;
}

VkCommandBuffer vulkanCommandBuffer(const RenderCommandList*) {
    return VK_NULL_HANDLE;
}

} // namespace pravik
