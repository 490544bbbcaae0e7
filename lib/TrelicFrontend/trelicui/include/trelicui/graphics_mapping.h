#pragma once
// How the runtime's graphics settings become the renderer's: pure functions the
// renderer context applies, kept apart so that each decision can be checked alone.
#include <cstdint>
#include <optional>
#include <string>

#include "pallix/graphics_config.h"
#include "pallix/renderer_context.h"
#include "renderer/common/configuration.h"

namespace trelicui::renderer {

/// The largest downsampling the settings can ask for (the graphics page's "4x").
constexpr int32_t max_downsample_multiplier = 4;

/// Writes the renderer settings that follow from `config` into `user`: resolution and
/// downsampling (clamped to 1..max_downsample_multiplier; every choice but Auto renders at
/// a manual multiple, at most 32), HUD placement, aspect ratio, anti-aliasing, refresh rate
/// and its target, the internal colour format, the divot filter, the window fit and the
/// display buffering, then brings them into the renderer's ranges
/// (UserConfiguration::validate). The API and developer mode are not touched;
/// `resolutionMultiplier` keeps its value for Auto. With QEV_DBG_GFX the result's
/// gfx_trace_line goes to standard error. Both renderer contexts map through this.
void apply_graphics_config(const pallix::renderer::GraphicsConfig& config, Vexo::UserConfiguration& user);

/// The "[gfx] ..." line (with its line feed) that QEV_DBG_GFX writes for a mapping's result.
std::string gfx_trace_line(const Vexo::UserConfiguration& user);

/// The renderer's API for the runtime's choice: Automatic for Auto and values outside the table.
Vexo::UserConfiguration::GraphicsAPI renderer_graphics_api(pallix::renderer::GraphicsApi api);

/// The runtime's numbering of the API the renderer created; empty for a value outside the table.
std::optional<pallix::renderer::GraphicsApi> runtime_graphics_api(Vexo::UserConfiguration::GraphicsAPI api);

/// The runtime's setup result of the application's numeric result; empty above 4.
std::optional<pallix::renderer::SetupResult> runtime_setup_result(uint32_t applicationResult);

/// What a settings change asks of the renderer.
struct ConfigUpdate {
    bool changed = false;             // false: nothing is applied
    bool windowModeChanged = false;   // full screen follows the new window mode
    bool discardFramebuffers = false; // resolution, aspect, anti-aliasing or downsampling changed
    bool multisamplingChanged = false;
};
ConfigUpdate plan_config_update(const pallix::renderer::GraphicsConfig& oldConfig,
                                const pallix::renderer::GraphicsConfig& newConfig);

/// The highest anti-aliasing step (0 none, 1 2x, 2 4x, 3 8x) that both formats' sample
/// counts allow (bit n set = n samples supported); 0 without programmable sample locations.
int32_t max_supported_msaa(uint32_t colorSampleCounts, uint32_t depthSampleCounts, bool sampleLocationsSupported);

/// The internal resolution scale: the manual multiplier, ceil(height / 240) (at least 1)
/// for the window-integer scale, else 1; 1 while the swap chain has no height.
float resolution_scale(const Vexo::UserConfiguration& user, uint32_t swapChainHeight);

} // namespace trelicui::renderer
