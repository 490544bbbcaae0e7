#pragma once
// The renderer context the Gfx thread gets while the display-list renderer does
// not exist: it answers the runtime's questions truthfully and draws nothing.
#include <cstdint>

#include "pallix/graphics_config.h"
#include "pallix/renderer_context.h"

namespace qev {

class HeadlessRendererContext final : public pallix::renderer::RendererContext {
public:
    /// `display_refresh_rate` is the display's rate in Hz, 0 when unknown;
    /// `output_height` the height in pixels of the picture it would present.
    HeadlessRendererContext(const pallix::renderer::GraphicsConfig& config, uint32_t display_refresh_rate,
                            int output_height);

    bool valid() override;
    pallix::renderer::SetupResult get_setup_result() override;
    pallix::renderer::GraphicsApi get_chosen_api() override;
    bool update_config(const pallix::renderer::GraphicsConfig& old_config,
                       const pallix::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(uint32_t framebuffer) override;
    void update_screen() override;
    void shutdown() override;
    uint32_t get_display_framerate() override;
    float get_resolution_scale() override;

private:
    pallix::renderer::GraphicsConfig config_;
    pallix::renderer::GraphicsApi chosen_api_;
    uint32_t display_refresh_rate_;
    int output_height_;
};

/// Whether every field of the two configurations is equal.
bool graphics_configs_equal(const pallix::renderer::GraphicsConfig& a, const pallix::renderer::GraphicsConfig& b);

/// The resolution scale of `resolution`: the mode's multiple for the fixed-multiple
/// modes, max(1, ceil(output_height / 240)) for the automatic mode, else 1.
float resolution_scale(pallix::renderer::Resolution resolution, int output_height);

} // namespace qev
