#pragma once
// The renderer context the runtime's Gfx thread drives: it builds the display-list
// renderer's application from the runtime's graphics settings and turns each Gfx-thread
// action into application calls. Every operation runs on the Gfx thread.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "pallix/graphics_config.h"
#include "pallix/renderer_context.h"
#include "renderer/common/configuration.h"
#include "trelicui/idle_frames.h"

namespace Vexo {
class Application;
}

namespace trelicui::renderer {

class VexoContext final : public pallix::renderer::RendererContext {
public:
    /// Builds and sets up the application on `windowHandle`'s native window. A failed
    /// set-up leaves the context invalid with the result recorded; a result or an API
    /// outside the runtime's tables ends the process with status 1.
    VexoContext(uint8_t* rdram, pallix::WindowHandle windowHandle, Vexo::PresentationMode presentationMode,
                bool developerMode);
    ~VexoContext() override;
    VexoContext(const VexoContext&) = delete;
    VexoContext& operator=(const VexoContext&) = delete;

    bool valid() override;
    pallix::renderer::SetupResult get_setup_result() override;
    pallix::renderer::GraphicsApi get_chosen_api() override;
    /// False, changing nothing, when the settings the renderer reads are all equal.
    bool update_config(const pallix::renderer::GraphicsConfig& oldConfig,
                       const pallix::renderer::GraphicsConfig& newConfig) override;
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t framebufferAddress) override;
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() override;
    float get_resolution_scale() override;

    /// Takes the queued texture-pack actions and, when any was taken, reloads the texture
    /// cache's packs from the active mods (clears them when none is active).
    void apply_texture_pack_actions();

    /// Reports the display's refresh rate to the settings page when it changed and is
    /// known (not 0).
    void reportDisplayRefreshRate();

    /// The application; null when set-up failed.
    Vexo::Application* application() const { return app.get(); }

private:
    /// Whether this idle tick (no game running) presents; decided once per tick.
    bool idleTickPresents();
    /// The developer overlay takes every frame it can get, as with a game.
    bool overlayShown();
    /// Hands the user configuration to the renderer's threads, the idle work held off
    /// while `idleWorkHeld`.
    void publishUserConfig(bool discardFramebuffers);
    /// Holds the renderer's idle GPU work off while no game runs, and lets it go again.
    void holdIdleWork(bool hold);

    bool idleWorkHeld = false;

    IdleFramePacer idlePacer;
    // The tick's decision, made by its dummy workload and used by its screen update.
    bool idleTickDecided = false;
    bool idleTickDue = false;
    bool idleTickPresented = false;
    pallix::renderer::SetupResult setupResult = pallix::renderer::SetupResult::Ok;
    pallix::renderer::GraphicsApi chosenApi = pallix::renderer::GraphicsApi::Auto;
    std::unique_ptr<Vexo::Application> app;
    // Mods whose texture pack is enabled, and those whose pack the mod's own option
    // switches off.
    std::unordered_set<std::string> enabledTexturePacks;
    std::unordered_set<std::string> secondaryDisabledTexturePacks;
    uint32_t lastDisplayRefreshRate = 0;
};

/// Allocates and constructs the context (never null; check `valid`).
std::unique_ptr<pallix::renderer::RendererContext> create_render_context(uint8_t* rdram,
                                                                         pallix::WindowHandle windowHandle,
                                                                         Vexo::PresentationMode presentationMode,
                                                                         bool developerMode);

/// The refresh-rate report of `update_screen` without the screen update.
void report_display_refresh_rate(VexoContext& context);

// The device's multisampling abilities, written once by the context's constructor
// before the settings page reads them.
/// 0 = none, 1 = 2x, 2 = 4x, 3 = 8x.
int32_t get_max_msaa();
bool get_sample_positions_supported();
bool get_high_precision_targets();

} // namespace trelicui::renderer
