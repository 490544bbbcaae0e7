/*
 * Translates the HUD ratio to and from its stored name; the aliases are accepted on reading but
 * never written, so "16:9" is saved again as "Clamp16x9".
 */
#include "qev/settings/graphics_enum_names.h"

namespace qev {

const char* hud_ratio_name(pallix::renderer::HudRatio value) {
    switch (value) {
        case pallix::renderer::HudRatio::Clamp16x9: return "Clamp16x9";
        case pallix::renderer::HudRatio::Expand: return "Expand";
        default: return "Original";
    }
}

pallix::renderer::HudRatio hud_ratio_from_name(std::string_view name, pallix::renderer::HudRatio fallback) {
    if (name == "Original") {
        return pallix::renderer::HudRatio::Original;
    }
    if (name == "Clamp16x9" || name == "16:9") {
        return pallix::renderer::HudRatio::Clamp16x9;
    }
    if (name == "Expand" || name == "Full") {
        return pallix::renderer::HudRatio::Expand;
    }
    // Calling twice with different fallbacks reveals an unknown name, because the two results
    // differ.
    return fallback;
}

} // namespace qev
