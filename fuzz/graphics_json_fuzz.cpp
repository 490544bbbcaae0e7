// graphics.json of any contents, read as the port reads it at start-up; whatever it
// yields is written and read back to the same settings, and goes the way it goes at
// run time to the renderer: mapped onto the renderer's configuration, turned into the
// resolution scale for windows of several heights, and into the render-target sizes
// of framebuffers of several sizes, whose bounds are checked. The settings UI's
// "graphics" store then reads the same file, hands its values to the runtime (checked
// the same way) and saves it, and the port's keys that the store has no option for
// come back as they were.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "pallix/gfx.h"
#include "pallix/graphics_config.h"
#include "qev/settings/graphics_config_json.h"
#include "qev/settings/graphics_settings.h"
#include "renderer/workloads/render_target.h"
#include "trelic/game_registry.h"
#include "trelicui/graphics_config.h"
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

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The store's reading of the file the port has read (and written when it was missing).
void check_graphics_store(const pallix::renderer::GraphicsConfig& port_config) {
    const std::filesystem::path path = fuzz::scratch_folder() / "graphics.json";
    const nlohmann::json original = nlohmann::json::parse(read_text(path), nullptr, false);
    trelic::config::Config& store = trelicui::config::create_graphics_tab("Graphics");
    pallix::renderer::set_graphics_config(port_config);
    store.load_config();
    // The port's own fields stay as the runtime had them.
    const pallix::renderer::GraphicsConfig pushed = pallix::renderer::get_graphics_config();
    FUZZ_CHECK(pushed.divot_option == port_config.divot_option);
    FUZZ_CHECK(pushed.present_fill_mode == port_config.present_fill_mode);
    check_render_sizes(pushed);
    store.apply_and_save();
    // The keys the store has no option for are written back as they were.
    if (original.is_object()) {
        const nlohmann::json saved = nlohmann::json::parse(read_text(path), nullptr, false);
        for (const char* key : {"divot_option", "present_fill_mode"}) {
            FUZZ_CHECK(original.contains(key) == saved.contains(key));
            FUZZ_CHECK(!original.contains(key) || original[key] == saved[key]);
        }
    }
    // No Gfx thread takes the runtime's queued configurations here.
    pallix::GfxAction action;
    while (pallix::take_gfx_action(action, 0)) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::register_config_path(fuzz::scratch_folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzz::scratch_folder() / "graphics.json";
    fuzz::write_file(path, {data, size});
    const pallix::renderer::GraphicsConfig config = qev::read_graphics_file(path);

    const std::filesystem::path rewritten = fuzz::scratch_folder() / "graphics_rewritten.json";
    FUZZ_CHECK(qev::write_graphics_file(rewritten, config));
    FUZZ_CHECK(qev::graphics_config_to_json(qev::read_graphics_file(rewritten)) ==
               qev::graphics_config_to_json(config));

    check_render_sizes(config);
    check_graphics_store(config);
    return 0;
}
