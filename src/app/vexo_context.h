#pragma once
// The port's own renderer context: it drives the display-list renderer directly, with
// none of the UI library's work (no UI hooks, texture packs or settings-page reports).
// The program runs the UI library's context; this one is for a build that wants the
// renderer alone. Both map the graphics settings, take the present-mode switches and
// keep the display-list budget trace through the same routines. Every operation runs
// on the Gfx thread.
#include <cstdint>
#include <memory>
#include <string>

#include "pallix/graphics_config.h"
#include "pallix/renderer_context.h"
#include "renderer/common/configuration.h"

namespace Vexo {
class Application;
}

namespace qev {

/// The renderer settings in force after set-up, which no settings change moves while
/// the program runs (they size render targets the renderer does not rebuild).
struct StartupRenderValues {
    Vexo::UserConfiguration::Antialiasing antialiasing = Vexo::UserConfiguration::Antialiasing::None;
    Vexo::UserConfiguration::Resolution resolution = Vexo::UserConfiguration::Resolution::Original;
    double resolution_multiplier = 1.0;
    int32_t downsample_multiplier = 1;

    static StartupRenderValues of(const Vexo::UserConfiguration& user);
    void restore_into(Vexo::UserConfiguration& user) const;
};

/// A settings change's effect on the renderer settings: false, leaving `user` alone, when
/// every field of the two configurations is equal; otherwise `new_config` mapped into
/// `user` with the start-up values put back.
bool apply_config_change(const pallix::renderer::GraphicsConfig& old_config,
                         const pallix::renderer::GraphicsConfig& new_config, const StartupRenderValues& startup,
                         Vexo::UserConfiguration& user);

/// The reason a set-up result of 1 to 4 stands for; empty for others.
const char* setup_failure_text(int32_t result);
/// The line logged after set-up (with the program's prefix): initialised with the API's
/// number, or the failure's reason with its result.
std::string setup_report_line(int32_t result, int32_t chosen_api);

class VexoContext final : public pallix::renderer::RendererContext {
public:
    /// Builds the application on rdram and `window` (an SDL window), maps the current
    /// graphics settings, sets it up and logs the result; a failed set-up leaves the
    /// context invalid with the result (at most 4) recorded.
    VexoContext(uint8_t* rdram, pallix::WindowHandle window);
    ~VexoContext() override;
    VexoContext(const VexoContext&) = delete;
    VexoContext& operator=(const VexoContext&) = delete;

    bool valid() override;
    pallix::renderer::SetupResult get_setup_result() override;
    pallix::renderer::GraphicsApi get_chosen_api() override;
    bool update_config(const pallix::renderer::GraphicsConfig& old_config,
                       const pallix::renderer::GraphicsConfig& new_config) override;
    /// The mode the present-mode switches ask for, the console's when neither is set.
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t framebuffer) override;
    void update_screen() override;
    void shutdown() override;
    /// The refresh rate of the window's display; 60 when unknown or without an application.
    uint32_t get_display_framerate() override;
    /// The multiplier while the resolution is manual, else 1.
    float get_resolution_scale() override;

    Vexo::Application* application() const { return app_.get(); }
    const StartupRenderValues& startup_values() const { return startup_; }

private:
    int32_t setup_result_ = 0;
    int32_t chosen_api_ = 0;
    std::unique_ptr<Vexo::Application> app_;
    StartupRenderValues startup_;
};

} // namespace qev
