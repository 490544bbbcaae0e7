#pragma once
// The Vulkan format of each render-interface format, used by every Vulkan object.
#include "gfxapi/render_format.h"

#include <volk.h>

namespace pravik {

// UNKNOWN and any value past the last format give VK_FORMAT_UNDEFINED. Typeless formats
// give a typed format of their layout (float for 32- and 16-bit layouts, unsigned
// normalised for 8-bit layouts and the block formats but BC6H, which is unsigned float).
VkFormat toVk(RenderFormat format);

} // namespace pravik
