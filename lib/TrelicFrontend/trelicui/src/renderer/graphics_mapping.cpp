/*
 * Translates between the settings the player chooses and the renderer's own configuration, in both
 * directions where the graphics API is concerned. apply_graphics_config writes the mapped options
 * into a UserConfiguration, lets the renderer validate the result and optionally traces it.
 * plan_config_update compares two settings and tells the caller which kinds of work a change calls
 * for. The remaining functions derive single values, such as the multisampling limit and the
 * internal scale, from what the device or window reports.
 */
#include "trelicui/graphics_mapping.h"

#include <algorithm>
#include <cstdio>

#include "platform/switches.h"

namespace trelicui::renderer {

namespace {

using pallix::renderer::GraphicsConfig;
using UserConfiguration = Vexo::UserConfiguration;

// The internal scale each manual resolution choice renders at, before downsampling.
double resolution_factor(pallix::renderer::Resolution option) {
    switch (option) {
    case pallix::renderer::Resolution::Original2x: return 2.0;
    case pallix::renderer::Resolution::Native3x: return 3.0;
    case pallix::renderer::Resolution::Native4x: return 4.0;
    case pallix::renderer::Resolution::Native6x: return 6.0;
    case pallix::renderer::Resolution::Native8x: return 8.0;
    default: return 1.0; // Original, and values outside the table
    }
}

void apply_resolution(const GraphicsConfig& config, UserConfiguration& user) {
    // Downsampling only means something at 2x or more; 0 and 1 both render at the output size.
    // Above the graphics page's largest choice a hand-edited value would only make a picture
    // no device draws at a usable rate.
    const int32_t downsample = std::clamp(config.ds_option, 1, max_downsample_multiplier);
    if (config.res_option == pallix::renderer::Resolution::Auto) {
        user.resolution = UserConfiguration::Resolution::WindowIntegerScale;
        // MENDED: the window's own scale downsampled would render below the window's size
        // (the graphics page greys downsampling out for Auto), so Auto never downsamples.
        user.downsampleMultiplier = 1;
        return;
    }
    user.resolution = UserConfiguration::Resolution::Manual;
    // The multiplier includes the downsampling, so the picture keeps the chosen resolution after
    // it is reduced: Native4x with a downsample of 2 renders at 8x and comes down to 4x. The
    // product is capped at 32.
    user.resolutionMultiplier = std::min(32.0, downsample * resolution_factor(config.res_option));
    user.downsampleMultiplier = downsample;
}

// extAspectTarget is written for the 16:9 choice alone; the other choices leave whatever value it
// held. Unknown ratios fall back to Original.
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

// The switch has no default case, so an option outside the enum falls through to the return below
// it.
UserConfiguration::InternalColorFormat color_format(pallix::renderer::HighPrecisionFramebuffer option) {
    switch (option) {
    case pallix::renderer::HighPrecisionFramebuffer::Auto: return UserConfiguration::InternalColorFormat::Automatic;
    case pallix::renderer::HighPrecisionFramebuffer::On: return UserConfiguration::InternalColorFormat::High;
    case pallix::renderer::HighPrecisionFramebuffer::Off: return UserConfiguration::InternalColorFormat::Standard;
    }
    return static_cast<UserConfiguration::InternalColorFormat>(3); // validate brings it into range
}

UserConfiguration::PresentFillMode fill_mode(pallix::renderer::PresentFillMode option) {
    switch (option) {
    case pallix::renderer::PresentFillMode::Crop: return UserConfiguration::PresentFillMode::Crop;
    case pallix::renderer::PresentFillMode::Stretch: return UserConfiguration::PresentFillMode::Stretch;
    case pallix::renderer::PresentFillMode::Pillarbox: return UserConfiguration::PresentFillMode::Pillarbox;
    }
    return static_cast<UserConfiguration::PresentFillMode>(3);
}

// Converts by number, so both enums must list their choices in the same order. The clamp runs on
// the integer before the cast: with a high of 4, a stored 7 becomes 4 and a stored -1 becomes 0.
// When the renderer's enum gains a choice, the limit passed by the caller has to grow with it.
template <typename Enum, typename Option>
Enum clamped(Option option, int32_t high) {
    return static_cast<Enum>(std::clamp(static_cast<int32_t>(option), 0, high));
}

// The switch is read on the first call and kept, so changing it later in the run has no effect.
bool gfx_trace_on() {
    static const bool on = platform::switches::on<platform::switches::Switch::QEV_DBG_GFX>();
    return on;
}

} // namespace

// Overwrites the mapped fields of an existing configuration and leaves the others to validate.
// Fields must be assigned before validate runs, because color_format and fill_mode can
// deliberately yield out-of-range values that count on it. config.api_option is not applied here.
void apply_graphics_config(const GraphicsConfig& config, UserConfiguration& user) {
    apply_resolution(config, user);
    apply_hud_ratio(config.hr_option, user);
    user.aspectRatio = clamped<UserConfiguration::AspectRatio>(config.ar_option, 3);
    user.antialiasing = clamped<UserConfiguration::Antialiasing>(config.msaa_option, 4);
    user.refreshRate = clamped<UserConfiguration::RefreshRate>(config.rr_option, 3);
    user.refreshRateTarget = config.rr_manual_value;
    user.internalColorFormat = color_format(config.hpfb_option);
    user.divotFilter = clamped<UserConfiguration::DivotFilter>(config.divot_option, 3);
    user.presentFillMode = fill_mode(config.present_fill_mode);
    user.displayBuffering = 1; // three swap-chain textures
    // Whatever the settings file held reaches the renderer within the renderer's own ranges;
    // the API is the constructor's to choose.
    const UserConfiguration::GraphicsAPI api = user.graphicsAPI;
    // validate may alter any field, including the API, which is why the API is saved before this
    // call and put back after it.
    user.validate();
    user.graphicsAPI = api;
    if (gfx_trace_on()) {
        std::fputs(gfx_trace_line(user).c_str(), stderr);
        std::fflush(stderr);
    }
}

// Prints enums as their numbers. snprintf cuts the text at 255 characters plus the terminator, so
// fields added to the format need room in the buffer.
std::string gfx_trace_line(const UserConfiguration& user) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "[gfx] aspectRatio=%d extAspectRatio=%d extAspectTarget=%.4f resolution=%d resMult=%.2f downMult=%d "
                  "presentFillMode=%d antialiasing=%d refreshRate=%d\n",
                  static_cast<int>(user.aspectRatio), static_cast<int>(user.extAspectRatio), user.extAspectTarget,
                  static_cast<int>(user.resolution), user.resolutionMultiplier, user.downsampleMultiplier,
                  static_cast<int>(user.presentFillMode), static_cast<int>(user.antialiasing),
                  static_cast<int>(user.refreshRate));
    return line;
}

// Choices without a case, Auto among them, become Automatic, so this direction always yields a
// value. runtime_graphics_api is the stricter reverse.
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

// Empty when the number matches none of the renderer's APIs, so the caller can tell an unknown
// value from Automatic, which maps to Auto.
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

// The range check comes before the cast and treats NoCompatibleDevice as the highest result. A
// result added after it in the enum would come back empty until this bound is moved.
std::optional<pallix::renderer::SetupResult> runtime_setup_result(uint32_t applicationResult) {
    if (applicationResult > static_cast<uint32_t>(pallix::renderer::SetupResult::NoCompatibleDevice)) {
        return std::nullopt;
    }
    // Both sides number the results alike.
    return static_cast<pallix::renderer::SetupResult>(applicationResult);
}

// The fields are compared one by one, so a field left out of this list can change without any
// update being planned. With equal settings the default ConfigUpdate is returned.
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
    // Framebuffers are discarded for changes to resolution, aspect ratio, multisampling or
    // downsampling. Other changes, a new refresh rate for example, still set changed but leave
    // this false.
    update.discardFramebuffers = oldConfig.res_option != newConfig.res_option ||
                                 oldConfig.ar_option != newConfig.ar_option || update.multisamplingChanged ||
                                 oldConfig.ds_option != newConfig.ds_option;
    return update;
}

// Returns a level from 0 to 3, on the same numbering as the multisampling option, rather than a
// sample count. A level needs its bit in both masks: colour 0xF with depth 0x7 leaves 0x7 in
// common, which gives 2.
int32_t max_supported_msaa(uint32_t colorSampleCounts, uint32_t depthSampleCounts, bool sampleLocationsSupported) {
    if (!sampleLocationsSupported) {
        return 0;
    }
    const uint32_t common = colorSampleCounts & depthSampleCounts;
    // The bits are tested from the lowest up, so a gap ends the search. A common mask of 0xB has
    // bits 2 and 8 but lacks bit 4, and yields 1 rather than 3.
    if ((common & 2u) == 0) {
        return 0;
    }
    if ((common & 4u) == 0) {
        return 1;
    }
    return (common & 8u) != 0 ? 3 : 2;
}

// The scale the picture is rendered at before any downsampling, since apply_resolution has already
// multiplied that into resolutionMultiplier. For the window's own scale, 720 rows give 3, 721 give
// 4 and 1080 give 5. A swap chain with no height gives 1.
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
