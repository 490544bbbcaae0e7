#pragma once
// The graphics settings page as far as the renderer reaches it: the refresh-rate
// descriptions and the anti-aliasing choices the device allows. Created once at start,
// before the runtime starts; the renderer context then writes it from the Gfx thread.
#include <cstdint>
#include <string>
#include <vector>

namespace trelicui::config {

struct OptionChoice {
    uint32_t value = 0;
    std::string name;
    bool disabled = false;
};

struct OptionRecord {
    std::string id;
    std::string description;
    std::string note; // shown beside the choices
    bool disabled = false;
    std::vector<OptionChoice> choices;
};

struct GraphicsTab {
    OptionRecord rrOption;     // "rr_option"
    OptionRecord rrManualValue; // "rr_manual_value"
    OptionRecord msaaOption;   // "msaa_option"
};

/// Creates the page (its refresh-rate descriptions name 60 Hz until a rate is reported).
/// A second call starts the page afresh.
GraphicsTab& create_graphics_tab();

/// Removes the page, as before the first create_graphics_tab. The program creates it
/// once; a test that sees the page missing begins from none.
void forget_graphics_tab();

/// The page; throws std::runtime_error before create_graphics_tab.
const GraphicsTab& graphics_tab();

/// The refresh-rate options' description for a detected rate of `hz`.
std::string build_refresh_rate_description(uint32_t hz);

/// Rewrites both refresh-rate descriptions for `hz`; throws std::runtime_error before
/// create_graphics_tab.
void set_detected_refresh_rate(uint32_t hz);

/// Limits the anti-aliasing choices to the device's (trelicui::renderer::get_max_msaa);
/// without sample positions the option is disabled with a note. Throws
/// std::runtime_error before create_graphics_tab.
void set_msaa_availability(bool samplePositionsSupported);

} // namespace trelicui::config
