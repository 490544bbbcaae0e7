#pragma once
// The graphics settings as the runtime hands them to the renderer, and the
// runtime's store of the configuration currently published.
#include <cstdint>

namespace pallix::renderer {

enum class Resolution : int32_t { Original = 0, Original2x = 1, Auto = 2, Native3x = 3, Native4x = 4, Native6x = 5, Native8x = 6 };
enum class WindowMode : int32_t { Windowed = 0, Fullscreen = 1 };
enum class HudRatio : int32_t { Original = 0, Clamp16x9 = 1, Expand = 2 };
enum class GraphicsApi : int32_t { Auto = 0, D3D12 = 1, Vulkan = 2, Metal = 3 };
enum class AspectRatio : int32_t { Original = 0, Expand = 1, Manual = 2 };
enum class Antialiasing : int32_t { None = 0, MSAA2X = 1, MSAA4X = 2, MSAA8X = 3 };
enum class RefreshRate : int32_t { Original = 0, Display = 1, Manual = 2 };
enum class HighPrecisionFramebuffer : int32_t { Auto = 0, On = 1, Off = 2 };
enum class DivotFilter : int32_t { Auto = 0, On = 1, Off = 2 };
enum class PresentFillMode : int32_t { Crop = 0, Stretch = 1, Pillarbox = 2 };

// Copied by value between the settings code, the store below and the Gfx thread.
// The renderer builds against this layout, so the field order is fixed.
class GraphicsConfig {
public:
    GraphicsConfig() = default;
    GraphicsConfig(const GraphicsConfig&) = default;
    GraphicsConfig& operator=(const GraphicsConfig&) = default;
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;
    Resolution res_option = Resolution::Auto;
    WindowMode wm_option = WindowMode::Windowed;
    HudRatio hr_option = HudRatio::Expand;
    GraphicsApi api_option = GraphicsApi::Auto;
    AspectRatio ar_option = AspectRatio::Original;
    Antialiasing msaa_option = Antialiasing::MSAA4X;
    RefreshRate rr_option = RefreshRate::Display;
    HighPrecisionFramebuffer hpfb_option = HighPrecisionFramebuffer::Auto;
    int32_t rr_manual_value = 144;
    int32_t ds_option = 1;
    DivotFilter divot_option = DivotFilter::Auto;
    PresentFillMode present_fill_mode = PresentFillMode::Pillarbox;
};

/// Publishes `config` as the current configuration and tells the Gfx thread to apply it.
void set_graphics_config(const GraphicsConfig& config);

/// A copy of the current configuration (all fields zero until the first
/// set_graphics_config), taken under the store's mutex so that a concurrent
/// set_graphics_config cannot tear it.
GraphicsConfig get_graphics_config();

} // namespace pallix::renderer

namespace pallix {

/// The frame rate to aim for: the display's, the manual value or `game_rate`, by the current rr_option.
uint32_t get_target_framerate(uint32_t game_rate);

} // namespace pallix
