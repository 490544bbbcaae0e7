// The port context's decisions that need no device: its settings-change rule and its
// set-up report.
#include <cstdio>

#include "qev/app/vexo_context.h"
#include "trelicui/graphics_mapping.h"

namespace qev {

// The values are matched to the struct's fields by position, so a change to the order of the
// fields must be made here too.
StartupRenderValues StartupRenderValues::of(const Vexo::UserConfiguration& user) {
    return {user.antialiasing, user.resolution, user.resolutionMultiplier, user.downsampleMultiplier};
}

void StartupRenderValues::restore_into(Vexo::UserConfiguration& user) const {
    user.antialiasing = antialiasing;
    user.resolution = resolution;
    user.resolutionMultiplier = resolution_multiplier;
    user.downsampleMultiplier = downsample_multiplier;
}

bool apply_config_change(const pallix::renderer::GraphicsConfig& old_config,
                         const pallix::renderer::GraphicsConfig& new_config, const StartupRenderValues& startup,
                         Vexo::UserConfiguration& user) {
    // The comparison comes before any write, which is what leaves user untouched when the result
    // is false.
    if (!trelicui::renderer::plan_config_update(old_config, new_config).changed) return false;
    trelicui::renderer::apply_graphics_config(new_config, user);
    // Must follow the mapping, which may overwrite these values. With a start-up multiplier of 2
    // and new settings that map to 4, user ends with 2 while its other settings take their new
    // values.
    startup.restore_into(user);
    return true;
}

const char* setup_failure_text(int32_t result) {
    switch (result) {
    case 1: return "required graphics libraries were not found";
    case 2: return "the configured graphics API is not valid for this platform";
    case 3:
        return "no supported graphics API is available (on Linux this usually means the Vulkan loader, libvulkan, is "
               "missing)";
    case 4:
        return "no compatible GPU/Vulkan device was found (install or update your GPU's Vulkan driver; verify with "
               "vulkaninfo)";
    // An unlisted result gives an empty string, not null, so it can go straight into the "%s" of
    // the report line.
    default: return "";
    }
}

std::string setup_report_line(int32_t result, int32_t chosen_api) {
    char line[256];
    if (result == 0) {
        std::snprintf(line, sizeof line, "Vexo initialized (graphics api %d)", chosen_api);
    } else {
        // The API number is left out on failure. Result 1 reads "Vexo setup failed: required
        // graphics libraries were not found (result 1)".
        std::snprintf(line, sizeof line, "Vexo setup failed: %s (result %d)", setup_failure_text(result), result);
    }
    return line;
}

} // namespace qev
