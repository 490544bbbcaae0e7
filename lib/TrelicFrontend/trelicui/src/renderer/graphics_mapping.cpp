#include "trelicui/graphics_mapping.h"

#include <algorithm>

namespace trelicui::renderer {

namespace {

using pallix::renderer::GraphicsConfig;
using UserConfiguration = Vexo::UserConfiguration;

void apply_resolution(const GraphicsConfig& config, UserConfiguration& user) {
    // Downsampling only means something at 2x or more; 0 and 1 both render at the output size.
    // Above the graphics page's largest choice a hand-edited value would only make a picture
    // no device draws at a usable rate.
    const int32_t downsample = std::clamp(config.ds_option, 1, max_downsample_multiplier);
    switch (config.res_option) {
    case pallix::renderer::Resolution::Original:
        user.resolution = UserConfiguration::Resolution::Manual;
        user.resolutionMultiplier = downsample;
        user.downsampleMultiplier = downsample;
        break;
    case pallix::renderer::Resolution::Original2x:
        user.resolution = UserConfiguration::Resolution::Manual;
        user.resolutionMultiplier = 2.0 * downsample;
        user.downsampleMultiplier = downsample;
        break;
    default:
        // Auto and the native multiples all follow the window.
        user.resolution = UserConfiguration::Resolution::WindowIntegerScale;
        user.downsampleMultiplier = 1;
        break;
    }
}

void apply_hud_ratio(pallix::renderer::HudRatio ratio, UserConfiguration& user) {
    switch (ratio) {
    case pallix::renderer::HudRatio::Clamp16x9:
        user.extAspectRatio = UserConfiguration::AspectRatio::Manual;
        user.extAspectTarget = 16.0 / 9.0;
        break;
    case pallix::renderer::HudRatio::Expand:
        user.extAspectRatio = UserConfiguration::AspectRatio::Expand;
        break;
    default:
        user.extAspectRatio = UserConfiguration::AspectRatio::Original;
        break;
    }
}

UserConfiguration::InternalColorFormat color_format(pallix::renderer::HighPrecisionFramebuffer option) {
    switch (option) {
    case pallix::renderer::HighPrecisionFramebuffer::On:
        return UserConfiguration::InternalColorFormat::High;
    case pallix::renderer::HighPrecisionFramebuffer::Off:
        return UserConfiguration::InternalColorFormat::Standard;
    default:
        return UserConfiguration::InternalColorFormat::Automatic;
    }
}

} // namespace

void apply_graphics_config(const GraphicsConfig& config, UserConfiguration& user) {
    apply_resolution(config, user);
    apply_hud_ratio(config.hr_option, user);
    user.aspectRatio = static_cast<UserConfiguration::AspectRatio>(config.ar_option);
    user.antialiasing = static_cast<UserConfiguration::Antialiasing>(config.msaa_option);
    user.refreshRate = static_cast<UserConfiguration::RefreshRate>(config.rr_option);
    user.refreshRateTarget = config.rr_manual_value;
    user.internalColorFormat = color_format(config.hpfb_option);
    user.displayBuffering = 1; // three swap-chain textures
    // Whatever the settings file held reaches the renderer within the renderer's own ranges;
    // the API is the constructor's to choose.
    const UserConfiguration::GraphicsAPI api = user.graphicsAPI;
    user.validate();
    user.graphicsAPI = api;
}

UserConfiguration::GraphicsAPI renderer_graphics_api(pallix::renderer::GraphicsApi api) {
    switch (api) {
    case pallix::renderer::GraphicsApi::D3D12:
        return UserConfiguration::GraphicsAPI::D3D12;
    case pallix::renderer::GraphicsApi::Vulkan:
        return UserConfiguration::GraphicsAPI::Vulkan;
    case pallix::renderer::GraphicsApi::Metal:
        return UserConfiguration::GraphicsAPI::Metal;
    default:
        return UserConfiguration::GraphicsAPI::Automatic;
    }
}

std::optional<pallix::renderer::GraphicsApi> runtime_graphics_api(UserConfiguration::GraphicsAPI api) {
    switch (api) {
    case UserConfiguration::GraphicsAPI::D3D12:
        return pallix::renderer::GraphicsApi::D3D12;
    case UserConfiguration::GraphicsAPI::Vulkan:
        return pallix::renderer::GraphicsApi::Vulkan;
    case UserConfiguration::GraphicsAPI::Metal:
        return pallix::renderer::GraphicsApi::Metal;
    case UserConfiguration::GraphicsAPI::Automatic:
        return pallix::renderer::GraphicsApi::Auto;
    }
    return std::nullopt;
}

std::optional<pallix::renderer::SetupResult> runtime_setup_result(uint32_t applicationResult) {
    if (applicationResult > static_cast<uint32_t>(pallix::renderer::SetupResult::NoCompatibleDevice)) {
        return std::nullopt;
    }
    // Both sides number the results alike.
    return static_cast<pallix::renderer::SetupResult>(applicationResult);
}

ConfigUpdate plan_config_update(const GraphicsConfig& oldConfig, const GraphicsConfig& newConfig) {
    const bool equal = oldConfig.developer_mode == newConfig.developer_mode &&
                       oldConfig.res_option == newConfig.res_option && oldConfig.wm_option == newConfig.wm_option &&
                       oldConfig.hr_option == newConfig.hr_option && oldConfig.api_option == newConfig.api_option &&
                       oldConfig.ar_option == newConfig.ar_option && oldConfig.msaa_option == newConfig.msaa_option &&
                       oldConfig.rr_option == newConfig.rr_option && oldConfig.hpfb_option == newConfig.hpfb_option &&
                       oldConfig.rr_manual_value == newConfig.rr_manual_value &&
                       oldConfig.ds_option == newConfig.ds_option && oldConfig.divot_option == newConfig.divot_option &&
                       oldConfig.present_fill_mode == newConfig.present_fill_mode;
    ConfigUpdate update;
    if (equal) {
        return update;
    }
    update.changed = true;
    update.windowModeChanged = oldConfig.wm_option != newConfig.wm_option;
    update.multisamplingChanged = oldConfig.msaa_option != newConfig.msaa_option;
    update.discardFramebuffers = oldConfig.res_option != newConfig.res_option ||
                                 oldConfig.ar_option != newConfig.ar_option || update.multisamplingChanged ||
                                 oldConfig.ds_option != newConfig.ds_option;
    return update;
}

int32_t max_supported_msaa(uint32_t colorSampleCounts, uint32_t depthSampleCounts, bool sampleLocationsSupported) {
    if (!sampleLocationsSupported) {
        return 0;
    }
    const uint32_t common = colorSampleCounts & depthSampleCounts;
    if ((common & 2u) == 0) {
        return 0;
    }
    if ((common & 4u) == 0) {
        return 1;
    }
    return (common & 8u) != 0 ? 3 : 2;
}

float resolution_scale(const UserConfiguration& user, uint32_t swapChainHeight) {
    switch (user.resolution) {
    case UserConfiguration::Resolution::Manual:
        return static_cast<float>(user.resolutionMultiplier);
    case UserConfiguration::Resolution::WindowIntegerScale:
        if (swapChainHeight == 0) {
            return 1.0f;
        }
        // ceil(height / 240), and a window under 240 rows still renders at 1x.
        return static_cast<float>(std::max<uint32_t>(1, (swapChainHeight + 239) / 240));
    default:
        return 1.0f;
    }
}

} // namespace trelicui::renderer
