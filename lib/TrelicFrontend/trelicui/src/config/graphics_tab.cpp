/*
 * Holds one GraphicsTab object with what the page shows for the framerate, the manual rate and
 * MSAA: texts, notes and disabled marks. create_graphics_tab() builds it with an assumed refresh
 * rate, and the two set_ functions later edit it in place once the renderer has reported its rate
 * and MSAA support. Reading or editing it before creation or after forget_graphics_tab() throws
 * std::runtime_error.
 */
#include "trelicui/graphics_tab.h"

#include <memory>
#include <stdexcept>

#include "trelicui/renderer_context.h"

namespace trelicui::config {

namespace {

// Created once on the start-up thread before the runtime starts; afterwards only the
// Gfx thread writes it.
std::unique_ptr<GraphicsTab>& created_tab() {
    // Empty until the first creation. The holder is returned by reference so that callers can
    // replace or reset the tab.
    static std::unique_ptr<GraphicsTab> tab;
    return tab;
}

GraphicsTab& checked_tab() {
    std::unique_ptr<GraphicsTab>& tab = created_tab();
    if (tab == nullptr) {
        throw std::runtime_error("Graphics config has not been created yet. Call create_graphics_tab() first.");
    }
    return *tab;
}

constexpr const char* MsaaDescription =
    "Sets the multisample anti-aliasing (MSAA) quality level. This reduces jagged edges in the final image at the "
    "expense of rendering performance.<br /><br /><trelic-color primary>Note: This option won't be available if "
    "your GPU does not support programmable MSAA sample positions, as it is currently required to avoid rendering "
    "glitches.</trelic-color>";

// The description the page shows before the renderer reports a rate.
constexpr uint32_t AssumedRefreshRate = 60;

} // namespace

std::string build_refresh_rate_description(uint32_t hz) {
    return "Sets the game's output framerate. This option does not affect gameplay.<br /><br />Note: If you have "
           "issues with <trelic-color primary>Display</trelic-color> mode while using an external frame limiter, "
           "use <trelic-color primary>Manual</trelic-color> mode instead and configure it to that same frame "
           "limit.<br /><br /><trelic-color primary>Detected display refresh rate: " +
           std::to_string(hz) + "hz</trelic-color>";
}

// The tab is filled in completely before it replaces the old one, so an exception on the way
// leaves the old tab in place. A second call destroys the earlier tab and any reference to it.
GraphicsTab& create_graphics_tab() {
    auto tab = std::make_unique<GraphicsTab>();
    const std::string refreshDescription = build_refresh_rate_description(AssumedRefreshRate);
    tab->rrOption = {"rr_option", refreshDescription, "", false, {{0, "Original"}, {1, "Display"}, {2, "Manual"}}};
    // The choice list is empty because this option is a number.
    tab->rrManualValue = {"rr_manual_value", refreshDescription, "", false, {}};
    tab->msaaOption = {"msaa_option", MsaaDescription, "", false, {{0, "None"}, {1, "MSAA2X"}, {2, "MSAA4X"}}};
    created_tab() = std::move(tab);
    return *created_tab();
}

void forget_graphics_tab() {
    created_tab().reset();
}

// The reference is valid until the next create_graphics_tab() or forget_graphics_tab().
const GraphicsTab& graphics_tab() {
    return checked_tab();
}

void set_detected_refresh_rate(uint32_t hz) {
    GraphicsTab& tab = checked_tab();
    const std::string description = build_refresh_rate_description(hz);
    tab.rrOption.description = description;
    tab.rrManualValue.description = description;
}

void set_msaa_availability(bool samplePositionsSupported) {
    GraphicsTab& tab = checked_tab();
    if (!samplePositionsSupported) {
        tab.msaaOption.note = "Not available (missing sample positions support)";
        tab.msaaOption.disabled = true;
        // The option is disabled as a whole, so the single choices need no marks.
        return;
    }
    const int32_t level = trelicui::renderer::get_max_msaa();
    // With level 1 only 4X is disabled; with level 0 or below, 2X goes as well. The comparison is
    // signed so that a negative level stays below every choice.
    for (OptionChoice& choice : tab.msaaOption.choices) {
        // 2X needs level 1 and 4X level 2; None is always there.
        if (choice.value != 0 && static_cast<int32_t>(choice.value) > level) {
            choice.disabled = true;
        }
    }
}

} // namespace trelicui::config
