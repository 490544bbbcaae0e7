/*
 * Stands in for a renderer by answering from a stored copy of the graphics configuration and two
 * display numbers, while the drawing calls do nothing. update_config replaces the stored copy only
 * when its two arguments differ, and later resolution-scale queries work from the new copy. The
 * graphics API is taken once at construction, so a later change of api_option does not alter what
 * get_chosen_api returns.
 */
#include "qev/app/headless_renderer_context.h"

#include <algorithm>
#include <cmath>

namespace qev {

namespace renderer = pallix::renderer;

// update_config relies on this list: if two configurations differ only in a field not compared
// here, it reports no change and keeps the old copy.
bool graphics_configs_equal(const renderer::GraphicsConfig& a, const renderer::GraphicsConfig& b) {
    return a.developer_mode == b.developer_mode && a.res_option == b.res_option && a.wm_option == b.wm_option &&
           a.hr_option == b.hr_option && a.api_option == b.api_option && a.ar_option == b.ar_option &&
           a.msaa_option == b.msaa_option && a.rr_option == b.rr_option && a.hpfb_option == b.hpfb_option &&
           a.rr_manual_value == b.rr_manual_value && a.ds_option == b.ds_option &&
           a.divot_option == b.divot_option && a.present_fill_mode == b.present_fill_mode;
}

float resolution_scale(renderer::Resolution resolution, int output_height) {
    switch (resolution) {
    case renderer::Resolution::Original2x:
        return 2.0f;
    case renderer::Resolution::Native3x:
        return 3.0f;
    case renderer::Resolution::Native4x:
        return 4.0f;
    case renderer::Resolution::Native6x:
        return 6.0f;
    case renderer::Resolution::Native8x:
        return 8.0f;
    case renderer::Resolution::Auto:
        // Rounds up to a whole multiple of 240 lines: 1080 / 240 is 4.5 and gives 5, 720 gives
        // exactly 3. The floor of 1 covers a zero or negative height.
        return std::max(1.0f, std::ceil(static_cast<float>(output_height) / 240.0f));
    default:
        return 1.0f;
    }
}

HeadlessRendererContext::HeadlessRendererContext(const renderer::GraphicsConfig& config,
                                                 uint32_t display_refresh_rate, int output_height)
    : config_(config), chosen_api_(config.api_option), display_refresh_rate_(display_refresh_rate),
      output_height_(output_height) {}

bool HeadlessRendererContext::valid() { return true; }

renderer::SetupResult HeadlessRendererContext::get_setup_result() { return renderer::SetupResult::Ok; }

renderer::GraphicsApi HeadlessRendererContext::get_chosen_api() { return chosen_api_; }

bool HeadlessRendererContext::update_config(const renderer::GraphicsConfig& old_config,
                                            const renderer::GraphicsConfig& new_config) {
    // The arguments are compared with each other, not with config_, so equal arguments leave
    // config_ untouched even if it differs from both.
    if (graphics_configs_equal(old_config, new_config)) {
        return false;
    }
    config_ = new_config;
    return true;
}

// Nothing is drawn or presented: there is no renderer behind this context yet.
void HeadlessRendererContext::enable_instant_present() {}
void HeadlessRendererContext::send_dl(const OSTask*) {}
void HeadlessRendererContext::send_dummy_workload(uint32_t) {}
void HeadlessRendererContext::update_screen() {}
void HeadlessRendererContext::shutdown() {}

uint32_t HeadlessRendererContext::get_display_framerate() {
    // A rate of 0 means unknown, so callers get 60 and never a zero.
    return display_refresh_rate_ != 0 ? display_refresh_rate_ : 60;
}

float HeadlessRendererContext::get_resolution_scale() { return resolution_scale(config_.res_option, output_height_); }

} // namespace qev
