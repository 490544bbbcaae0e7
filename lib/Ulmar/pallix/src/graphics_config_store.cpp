#include <mutex>

#include "pallix/gfx.h"
#include "pallix/graphics_config.h"

namespace pallix::renderer {

namespace {

// Until the port publishes its settings every field reads as zero.
GraphicsConfig zeroed_config() {
    GraphicsConfig config;
    config.developer_mode = false;
    config.res_option = Resolution{0};
    config.wm_option = WindowMode{0};
    config.hr_option = HudRatio{0};
    config.api_option = GraphicsApi{0};
    config.ar_option = AspectRatio{0};
    config.msaa_option = Antialiasing{0};
    config.rr_option = RefreshRate{0};
    config.hpfb_option = HighPrecisionFramebuffer{0};
    config.rr_manual_value = 0;
    config.ds_option = 0;
    config.divot_option = DivotFilter{0};
    config.present_fill_mode = PresentFillMode{0};
    return config;
}

std::mutex graphics_config_mutex;
GraphicsConfig current_config = zeroed_config();

} // namespace

void set_graphics_config(const GraphicsConfig& config) {
    std::lock_guard lock(graphics_config_mutex);
    current_config = config;
    // Posted under the mutex so that the Gfx thread handles the changes in the order they were made.
    post_gfx_action(UpdateConfigAction{});
}

// MENDED: a copy taken under the mutex; a reference read after unlocking could tear.
GraphicsConfig get_graphics_config() {
    std::lock_guard lock(graphics_config_mutex);
    return current_config;
}

} // namespace pallix::renderer

namespace pallix {

uint32_t get_target_framerate(uint32_t game_rate) {
    const renderer::GraphicsConfig config = renderer::get_graphics_config();
    switch (config.rr_option) {
        case renderer::RefreshRate::Display: return get_display_framerate();
        case renderer::RefreshRate::Manual: return static_cast<uint32_t>(config.rr_manual_value);
        default: return game_rate;
    }
}

} // namespace pallix
