// graphics.json of any contents, read as the port reads it at start-up; whatever it
// yields is written and read back to the same settings, and goes the way it goes at
// run time to the renderer: mapped onto the renderer's configuration, turned into the
// resolution scale for windows of several heights, and into the render-target sizes
// of framebuffers of several sizes, whose bounds are checked.
#include <array>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "qev/settings/graphics_config_json.h"
#include "qev/settings/graphics_settings.h"
#include "renderer/workloads/render_target.h"
#include "trelicui/graphics_mapping.h"

namespace {

constexpr uint32_t max_side = 16384; // the render targets' largest side

// Window heights from none to 8K in half steps of the console's 240 rows, so that every
// scale a window gives is computed whatever the input; and the horizontal stretch of
// 4:3 shown at 4:3, 16:9 and 32:9.
constexpr uint32_t max_window_height = 4320;
constexpr uint32_t window_height_step = 120;
constexpr float aspect_stretches[] = {1.0f, 4.0f / 3.0f, 8.0f / 3.0f};
// Framebuffers as games make them: the console's, a wide one, a tall one, one pixel.
constexpr std::array<uint32_t, 2> framebuffers[] = {{320, 240}, {640, 480}, {576, 216}, {1, 1}};

void check_render_sizes(const pallix::renderer::GraphicsConfig& config) {
    Vexo::UserConfiguration user;
    trelicui::renderer::apply_graphics_config(config, user);
    FUZZ_CHECK(user.downsampleMultiplier >= 1 &&
               user.downsampleMultiplier <= trelicui::renderer::max_downsample_multiplier);
    FUZZ_CHECK(user.resolutionMultiplier >= 0.0 && user.resolutionMultiplier <= 32.0);
    for (uint32_t window_height = 0; window_height <= max_window_height; window_height += window_height_step) {
        const float scale = trelicui::renderer::resolution_scale(user, window_height);
        for (const float stretch : aspect_stretches) {
            for (const auto& [width, height] : framebuffers) {
                std::array<float, 2> target_scale = {stretch * scale, scale};
                Vexo::RenderTarget::makeEvenScale(width, target_scale);
                const Vexo::ScaledSize size = Vexo::RenderTarget::computeScaledSize(width, height, target_scale);
                FUZZ_CHECK(size.width >= 1 && size.width <= max_side);
                FUZZ_CHECK(size.height >= 1 && size.height <= max_side);
                FUZZ_CHECK(size.misalignment >= 0 && uint32_t(size.misalignment) < max_side);
                // The downsampled copy of the target: a side over the factor, at least 1.
                const auto factor = uint32_t(user.downsampleMultiplier);
                FUZZ_CHECK((factor > size.width ? 1 : size.width / factor) >= 1);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzz::scratch_folder() / "graphics.json";
    fuzz::write_file(path, {data, size});
    const pallix::renderer::GraphicsConfig config = qev::read_graphics_file(path);

    const std::filesystem::path rewritten = fuzz::scratch_folder() / "graphics_rewritten.json";
    FUZZ_CHECK(qev::write_graphics_file(rewritten, config));
    FUZZ_CHECK(qev::graphics_config_to_json(qev::read_graphics_file(rewritten)) ==
               qev::graphics_config_to_json(config));

    check_render_sizes(config);
    return 0;
}
