#pragma once
// The system's Vulkan loader, opened at run time: volk takes vkGetInstanceProcAddr
// from it and the global entry points through that. The library stays loaded for the
// life of the process, and the function pointers are process-wide.
#include <volk.h>

namespace pravik {

/// The loader this platform opens.
constexpr const char* vulkanLoaderLibraryName = "libvulkan.so.1";

/// Opens `libraryName` (once per name; later calls reuse it) and points volk's global
/// entry points at it. On failure prints "volkInitialize failed with error code
/// 0xFFFFFFFD." and returns false.
bool loadVulkanLoader(const char* libraryName = vulkanLoaderLibraryName);

} // namespace pravik
