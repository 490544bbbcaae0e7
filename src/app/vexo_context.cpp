/*
 * Owns a Vexo application and forwards the runtime's rendering calls to it. The constructor does
 * the whole set-up, and on failure it drops the application, so a null app_ is the state the other
 * operations check before they touch the renderer. Values recorded after a successful set-up are
 * handed to every later settings change, which puts them back.
 */
#include "qev/app/vexo_context.h"

#include <SDL.h>

#include <algorithm>

#include "pallix/vi.h"
#include "platform/log.h"
#include "qev/app/render_context.h"
#include "renderer/app/application.h"
#include "trelicui/application_driving.h"
#include "trelicui/graphics_mapping.h"
#include "trelicui/present_mode_switches.h"

namespace qev {

namespace {

constexpr int32_t last_setup_result = 4;
constexpr uint32_t fallback_frame_rate = 60;

} // namespace

VexoContext::VexoContext(uint8_t* rdram, pallix::WindowHandle window) {
    Vexo::ApplicationConfiguration app_config;
    app_config.appId = L"vexo";
    app_ = std::make_unique<Vexo::Application>(trelicui::renderer::build_application_core(rdram, window), app_config);

    const pallix::renderer::GraphicsConfig config = pallix::renderer::get_graphics_config();
    trelicui::renderer::apply_graphics_config(config, app_->userConfig);
    // This is the API asked for; the one set-up really created is read back from
    // createdGraphicsAPI afterwards.
    app_->userConfig.graphicsAPI = trelicui::renderer::renderer_graphics_api(config.api_option);

    const auto result = static_cast<uint32_t>(app_->setup(window.thread_id));
    // The unsigned comparison also catches negative values: 2 stays 2, 9 becomes 4, and -1 turns
    // into 4294967295 and so becomes 4.
    setup_result_ = static_cast<int32_t>(std::min<uint32_t>(result, last_setup_result));
    if (setup_result_ == 0) {
        if (config.wm_option == pallix::renderer::WindowMode::Fullscreen) app_->setFullScreen(true);
        // Taken after setup, so it records what set-up left in force and not merely what was
        // requested.
        startup_ = StartupRenderValues::of(app_->userConfig);
        const auto api = trelicui::renderer::runtime_graphics_api(app_->createdGraphicsAPI);
        // An API with no runtime counterpart is recorded as 0, the same number a failed set-up
        // leaves.
        chosen_api_ = api.has_value() ? static_cast<int32_t>(*api) : 0;
    } else {
        app_.reset();
    }
    platform::log_line(platform::LogChannel::app, "%s", setup_report_line(setup_result_, chosen_api_).c_str());
}

VexoContext::~VexoContext() = default;

bool VexoContext::valid() {
    return app_ != nullptr;
}

pallix::renderer::SetupResult VexoContext::get_setup_result() {
    return static_cast<pallix::renderer::SetupResult>(setup_result_);
}

pallix::renderer::GraphicsApi VexoContext::get_chosen_api() {
    return static_cast<pallix::renderer::GraphicsApi>(chosen_api_);
}

bool VexoContext::update_config(const pallix::renderer::GraphicsConfig& old_config,
                                const pallix::renderer::GraphicsConfig& new_config) {
    if (app_ == nullptr) return false;
    // Ends here when nothing changed, before the window or the renderer is touched.
    if (!apply_config_change(old_config, new_config, startup_, app_->userConfig)) return false;
    // Compared with the old mode so that an unrelated settings change does not set the window mode
    // again.
    if (old_config.wm_option != new_config.wm_option) {
        app_->setFullScreen(new_config.wm_option == pallix::renderer::WindowMode::Fullscreen);
    }
    app_->updateUserConfig(true);
    return true;
}

void VexoContext::enable_instant_present() {
    if (app_ == nullptr) return;
    app_->enhancementConfig.presentationMode =
        trelicui::renderer::requested_present_mode().value_or(Vexo::PresentationMode::Console);
    app_->updateEnhancementConfig();
}

void VexoContext::send_dl(const OSTask* task) {
    if (app_ != nullptr) trelicui::renderer::run_display_list(*app_, *task);
}

void VexoContext::send_dummy_workload(uint32_t framebuffer) {
    if (app_ != nullptr) trelicui::renderer::submit_dummy_workload(*app_, framebuffer);
}

void VexoContext::update_screen() {
    if (app_ == nullptr) return;
    // Set before updateScreen so that this update already sees the current pause state.
    app_->setPausedFlag(pallix::vi_events_paused());
    app_->updateScreen();
}

void VexoContext::shutdown() {
    // The application is ended but not released: app_ stays set, and valid() stays true, until the
    // context is destroyed.
    if (app_ != nullptr) app_->end();
}

uint32_t VexoContext::get_display_framerate() {
    if (app_ == nullptr) return fallback_frame_rate;
    // A rate of 0 means SDL could not tell, so 60 is returned in its place; a 144 Hz display gives
    // 144.
    const uint32_t rate = display_refresh_rate();
    return rate != 0 ? rate : fallback_frame_rate;
}

float VexoContext::get_resolution_scale() {
    if (app_ == nullptr || app_->userConfig.resolution != Vexo::UserConfiguration::Resolution::Manual) return 1.0f;
    return static_cast<float>(app_->userConfig.resolutionMultiplier);
}

} // namespace qev
