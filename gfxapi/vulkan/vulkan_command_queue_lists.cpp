// The command queue's side of the command list: making one for the queue's type.
#include "gfxapi/vulkan/vulkan_command_list.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"

namespace pravik {

std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList() {
    return std::make_unique<VulkanCommandList>(this);
}

} // namespace pravik
