#pragma once
// The pure decisions of the renderer application's set-up: driver workarounds, thread
// and memory budgets that follow the hardware, and the multisampling check.
#include <cstdint>
#include <string>

#include "renderer/common/configuration.h"

namespace Vexo {

/// What the workarounds look at of the device and the settings.
struct DriverWorkaroundInput {
    UserConfiguration::GraphicsAPI createdGraphicsAPI = UserConfiguration::GraphicsAPI::D3D12;
    UserConfiguration::GraphicsAPI configuredGraphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    UserConfiguration::InternalColorFormat internalColorFormat = UserConfiguration::InternalColorFormat::Automatic;
    UserConfiguration::HardwareResolve hardwareResolve = UserConfiguration::HardwareResolve::Automatic;
    uint32_t vendor = 0;
    uint64_t driverVersion = 0;
    std::string deviceName;
    bool preferHDR = false;
};

struct DriverWorkarounds {
    bool fallBackToVulkan = false;
    bool hardwareResolve = true;
};

/// Known driver faults of Direct3D 12 devices: whether to run on Vulkan instead, and
/// whether target resolves may use the device's region resolve. Only Direct3D 12 is
/// affected; on any other API the hardware-resolve setting alone decides.
DriverWorkarounds decideDriverWorkarounds(const DriverWorkaroundInput& input);

struct ThreadBudget {
    uint32_t shaderCompileThreads = 1; // "Vexo Shader"
    uint32_t shaderUberThreads = 1;    // the ubershader's pipeline-creation threads
    uint32_t textureStreamThreads = 1; // "Vexo Stream"
};

/// The renderer's thread counts for `hardwareThreads` CPUs that the process may run on
/// (0 counts as 1).
ThreadBudget threadBudget(uint32_t hardwareThreads);

/// The replacement texture pool: two thirds of the dedicated video memory, at least 512 MiB.
uint64_t replacementPoolLimit(uint64_t dedicatedVideoMemory);

/// `requested` when the colour and depth formats both support its sample count
/// (RenderSampleCount bit masks), otherwise None.
UserConfiguration::Antialiasing supportedAntialiasing(UserConfiguration::Antialiasing requested,
                                                      uint32_t colorSampleCounts, uint32_t depthSampleCounts);

} // namespace Vexo
