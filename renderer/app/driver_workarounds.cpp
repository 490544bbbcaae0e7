/*
 * Turns facts about the device and the user's settings into set-up decisions. The functions keep
 * no state and do not touch the device, so a result depends on the arguments alone and the calls
 * need no order. The fall-back to Vulkan is only reported here; acting on it is left to the
 * caller.
 */
#include "renderer/app/driver_workarounds.h"

#include <algorithm>

namespace Vexo {

namespace {

constexpr uint32_t VendorAMD = 0x1002;
constexpr uint32_t VendorIntel = 0x8086;
constexpr uint32_t VendorNVIDIA = 0x10DE;

// Direct3D 12 drivers older than these draw the renderer's frames wrongly.
constexpr uint64_t AMDMinimumDriver = 0x1800142B080005;
constexpr uint64_t IntelMinimumDriver = 0x1F000000650844;
// NVIDIA drivers up to this one are only avoided when the user left the choice to us.
constexpr uint64_t NVIDIALastAvoidedDriver = 0x1E0000000E1D5A;
// NVIDIA drivers from this one resolve regions of multisampled targets wrongly.
constexpr uint64_t NVIDIAFirstBadResolveDriver = 0x200000000F19BE;

constexpr uint64_t MinimumReplacementPool = 0x20000000; // 512 MiB

// The 7 must follow "RX " directly: "AMD Radeon RX 7900 XTX" matches, "AMD Radeon RX 6700 XT" does
// not.
bool isRadeonRX7000(const std::string& name) {
    return name.find("AMD Radeon RX 7") != std::string::npos || name.find("AMD Radeon(TM) RX 7") != std::string::npos;
}

} // namespace

DriverWorkarounds decideDriverWorkarounds(const DriverWorkaroundInput& input) {
    using GraphicsAPI = UserConfiguration::GraphicsAPI;
    DriverWorkarounds result;
    // Automatic counts as on. This value stands unless the NVIDIA case below replaces it.
    result.hardwareResolve = input.hardwareResolve != UserConfiguration::HardwareResolve::Disabled;
    if (input.createdGraphicsAPI != GraphicsAPI::D3D12) {
        return result;
    }
    const bool automaticAPI = input.configuredGraphicsAPI == GraphicsAPI::Automatic;
    switch (input.vendor) {
    case VendorAMD:
        // An old driver forces Vulkan even when the user chose Direct3D 12. The RX 7000 rule is
        // weaker: it needs API and colour format both left on Automatic, and HDR preferred.
        if (input.driverVersion < AMDMinimumDriver) {
            result.fallBackToVulkan = true;
        } else if (automaticAPI &&
                   input.internalColorFormat == UserConfiguration::InternalColorFormat::Automatic &&
                   isRadeonRX7000(input.deviceName) && input.preferHDR) {
            result.fallBackToVulkan = true;
        }
        break;
    case VendorIntel:
        result.fallBackToVulkan = input.driverVersion < IntelMinimumDriver;
        break;
    case VendorNVIDIA:
        result.fallBackToVulkan = automaticAPI && input.driverVersion <= NVIDIALastAvoidedDriver;
        // An explicit choice by the user is kept; only Automatic follows the driver version.
        if (input.hardwareResolve == UserConfiguration::HardwareResolve::Automatic) {
            result.hardwareResolve = input.driverVersion < NVIDIAFirstBadResolveDriver;
        }
        break;
    default: break;
    }
    return result;
}

// 8 CPUs give 4, 6 and 2 threads; 1 CPU gives 1 of each. The inner maxima keep the counts at 1 or
// more and stop the unsigned subtraction from wrapping.
ThreadBudget threadBudget(uint32_t hardwareThreads) {
    const uint32_t hw = std::max(hardwareThreads, 1u);
    ThreadBudget budget;
    budget.shaderCompileThreads = std::max(hw, 2u) / 2;
    budget.shaderUberThreads = std::max(hw, 3u) - 2;
    budget.textureStreamThreads = std::max(hw, 4u) / 4;
    return budget;
}

uint64_t replacementPoolLimit(uint64_t dedicatedVideoMemory) {
    // Dividing first avoids overflow when doubling, and the second term restores what the division
    // dropped: 11 gives 6 + 1 = 7.
    const uint64_t twoThirds = dedicatedVideoMemory / 3 * 2 + (dedicatedVideoMemory % 3) * 2 / 3;
    return twoThirds <= MinimumReplacementPool ? MinimumReplacementPool : twoThirds;
}

UserConfiguration::Antialiasing supportedAntialiasing(UserConfiguration::Antialiasing requested,
                                                      uint32_t colorSampleCounts, uint32_t depthSampleCounts) {
    // The sample count doubles as its own mask bit. If 4 is not in both masks the result is None,
    // without stepping down to 2.
    const auto sampleCount = static_cast<uint32_t>(UserConfiguration::antialiasingSampleCount(requested));
    if ((colorSampleCounts & depthSampleCounts & sampleCount) == 0) {
        return UserConfiguration::Antialiasing::None;
    }
    return requested;
}

} // namespace Vexo
