/*
 * Registers the graphics options with the configuration modal and carries their applied values
 * into the renderer's settings. create_graphics_tab() must run first, since the other functions
 * reach the config through get_graphics_config(), which throws until then; only the description
 * builder and forget_graphics_tab() do without it. Option values exist in two layers, the pending
 * edits of the page and the applied values, and only applied ones reach the renderer, through
 * apply_graphics_config() on save, on load and on a window mode toggle. Once the device is known,
 * the MSAA choices are narrowed and the framerate text is rewritten to match it.
 */
#include "trelicui/graphics_config.h"

#include <stdexcept>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "pallix/graphics_config.h"
#include "trelic/abi_convert.h"
#include "trelicui/app_paths.h"
#include "trelicui/config_modal.h"
#include "trelicui/renderer_context.h"

namespace trelicui::config {

namespace {

using trelic::config::Config;
using trelic::config::EnumOption;
using trelic::config::OptionChangeContext;
using trelic::config::OptionValue;

// Choice lists: {value, the name stored in graphics.json, the label shown}.
const std::vector<EnumOption> resolution_choices = {
    {0, "Original", "Original"}, {1, "Original2x", "Original 2x"}, {2, "Auto", "Auto"}};
// The values are the multipliers themselves.
const std::vector<EnumOption> downsampling_choices = {{0, "Off", "Off"}, {2, "2x", "2x"}, {4, "4x", "4x"}};
// The values of this list and the ones below are cast straight to the renderer's enums in
// apply_graphics_config(), and defaults are cast the other way. Renumbering a choice here would
// select a different renderer setting.
const std::vector<EnumOption> window_mode_choices = {{0, "Windowed", "Windowed"}, {1, "Fullscreen", "Fullscreen"}};
const std::vector<EnumOption> graphics_api_choices = {{0, "Auto", "Auto"}, {1, "D3D12", "D3D12"}, {2, "Vulkan", "Vulkan"}};
const std::vector<EnumOption> aspect_ratio_choices = {{0, "Original", "Original"}, {1, "Expand", "Expand"}};
// The values also serve as MSAA levels: set_msaa_availability() compares them with the renderer's
// maximum, 1 for 2X and 2 for 4X. They must stay equal to the positions in the list, because its
// loop runs up to size().
const std::vector<EnumOption> antialiasing_choices = {{0, "None", "None"}, {1, "MSAA2X", "2X"}, {2, "MSAA4X", "4X"}};
// Only value 2, Manual, shows the rr_manual_value slider; create_graphics_tab() hides it for 0 and
// 1.
const std::vector<EnumOption> refresh_rate_choices = {
    {0, "Original", "Original"}, {1, "Display", "Display"}, {2, "Manual", "Manual"}};
// On is 1 and Off is 2 here, so the value cannot be read as a bool.
const std::vector<EnumOption> high_precision_framebuffer_choices = {{0, "Auto", "Auto"}, {1, "On", "On"}, {2, "Off", "Off"}};
const std::vector<EnumOption> hud_placement_choices = {
    {0, "Original", "Original"}, {1, "Clamp16x9", "16:9"}, {2, "Expand", "Expand"}};

constexpr const char* res_description =
    "Sets the output resolution of the game. <trelic-color primary>Original</trelic-color> matches the game's "
    "original 240p resolution. <trelic-color primary>Original 2x</trelic-color> will render at 480p. "
    "<trelic-color primary>Auto</trelic-color> will scale based on the game window's resolution.";
// The limit to the two Original resolutions is enforced by the disabled dependency on res_option
// in create_graphics_tab(), and update_downsampling_note() words it for the page.
constexpr const char* ds_description =
    "Renders at a higher resolution and scales it down to the output resolution for increased quality. Only "
    "available in <trelic-color primary>Original</trelic-color> and <trelic-color primary>Original 2x</trelic-color> "
    "resolution.<br /><br />Note: <trelic-color primary>4x</trelic-color> downsampling quality at "
    "<trelic-color primary>Original 2x</trelic-color> resolution may cause performance issues on low end devices, as "
    "it will cause the game to render <trelic-color warning>at almost 4k internal resolution</trelic-color>.";
constexpr const char* ar_description =
    "Sets the horizontal aspect ratio. <trelic-color primary>Original</trelic-color> uses the game's original 4:3 "
    "aspect ratio. <trelic-color primary>Expand</trelic-color> will adjust to match the game window's aspect ratio.";
constexpr const char* wm_description =
    "Sets whether the game should display <trelic-color primary>Windowed</trelic-color> or "
    "<trelic-color primary>Fullscreen</trelic-color>. You can also use <trelic-color primary>F11</trelic-color> or "
    "<trelic-color primary>Alt + Enter</trelic-color> to toggle this option.";
constexpr const char* msaa_description =
    "Sets the multisample anti-aliasing (MSAA) quality level. This reduces jagged edges in the final image at the "
    "expense of rendering performance.<br /><br /><trelic-color primary>Note: This option won't be available if "
    "your GPU does not support programmable MSAA sample positions, as it is currently required to avoid rendering "
    "glitches.</trelic-color>";
constexpr const char* hr_description =
    "Adjusts the placement of HUD elements to fit the selected aspect ratio. <trelic-color primary>Expand</trelic-color> "
    "will use the aspect ratio of the game's output window.";

// The rate the framerate descriptions name until the renderer reports one.
constexpr int assumed_refresh_rate = 60;

// The store's id in the configuration modal's registry and its file, graphics.json.
constexpr const char* graphics_config_id = "graphics";

// Set once on the start-up thread before the runtime starts.
bool created = false;

// Turns an early call into a std::runtime_error that names the missing step, before the registry
// is searched for the id.
void check_created() {
    if (!created) {
        throw std::runtime_error("Graphics config has not been created yet. Call create_graphics_tab() first.");
    }
}

// An applied value of the expected alternative (std::bad_variant_access otherwise).
template <typename Value>
Value applied(const char* id) {
    // get_option_value() gives the applied value, not the pending edit, so an unsaved change on
    // the page cannot leak into the renderer through this helper.
    return std::get<Value>(get_graphics_config().get_option_value(id));
}

// Reads the multiplier back from graphics.json as a number, the form write_downsampling() gives
// it.
OptionValue read_downsampling(const nlohmann::json& value) {
    // MENDED: a floating number outside u32 was converted with undefined behaviour; it now truncates
    // through 64 bits and wraps like an integer does.
    if (value.is_number_float()) {
        // The fraction is dropped first and the 64-bit result is then narrowed: 2.9 gives 2, and
        // -1.0 goes through -1 to 4294967295.
        return static_cast<uint32_t>(trelic::truncate_to<int64_t>(value.get<double>()));
    }
    // Booleans and integers; any other type throws the library's type error 302.
    return value.get<uint32_t>();
}

// Stores the multiplier itself, so 4x is written as the number 4 and not as the name "4x".
nlohmann::json write_downsampling(const OptionValue& value) {
    return nlohmann::json(std::get<uint32_t>(value));
}

} // namespace

namespace {

// A field of the runtime's settings as the choice of its option.
template <typename Field>
uint32_t choice(Field field) {
    // Lets the renderer's default for a field serve as the start value of its option, which works
    // as long as both use the same numbering.
    return static_cast<uint32_t>(field);
}

} // namespace

// Builds the whole text anew, because an option's description is replaced as one string. A rate of
// 144 ends it with "144hz".
std::string build_refresh_rate_description(int hz) {
    return "Sets the game's output framerate. This option does not affect gameplay.<br /><br />Note: If you have "
           "issues with <trelic-color primary>Display</trelic-color> mode while using an external frame limiter, "
           "use <trelic-color primary>Manual</trelic-color> mode instead and configure it to that same frame "
           "limit.<br /><br /><trelic-color primary>Detected display refresh rate: " +
           std::to_string(static_cast<unsigned>(hz)) + "hz</trelic-color>";
}

// Options are added before the callbacks, dependencies and JSON handlers that refer to them by id.
// Keep that order when adding one.
Config& create_graphics_tab(const std::string& name) {
    // Set before anything is registered, because the callbacks installed below go through
    // get_graphics_config(), which throws while this is false.
    created = true;
    // Registered with the configuration modal, whose Graphics tab shows it.
    Config& config = create_config_tab(name, graphics_config_id, true);
    // Saving the page and loading the file both end in the same push, so the renderer follows the
    // config in either case.
    config.save_callback = apply_graphics_config;
    config.load_callback = apply_graphics_config;

    // The runtime's own defaults: a first start and a fall-back from a damaged file give one set.
    const pallix::renderer::GraphicsConfig defaults;
    config.add_bool_option("developer_mode", "Dev Mode", "Enables developer features.", defaults.developer_mode, true);

    config.add_enum_option("res_option", "Resolution", res_description, resolution_choices, choice(defaults.res_option));
    // The new resolution is handed on directly, while the note function reads the multiplier from
    // the layer that context names.
    config.set_option_change_callback("res_option", [](OptionValue value, OptionValue, OptionChangeContext context) {
        update_downsampling_note(std::get<uint32_t>(value), context);
    });

    config.add_enum_option("ds_option", "Downsampling Quality", ds_description, downsampling_choices, 0);
    // The reverse case: the resolution is read from the layer that context names, so a pending
    // multiplier is paired with the pending resolution. The multiplier itself is read back in
    // update_downsampling_note(), which relies on it being stored by the time this runs.
    config.set_option_change_callback("ds_option", [](OptionValue, OptionValue, OptionChangeContext context) {
        update_downsampling_note(std::get<uint32_t>(get_graphics_option_value("res_option", context)), context);
    });
    // Value 2 is Auto, where the output follows the window and there is no fixed size to scale
    // down to.
    config.add_option_disabled_dependency("ds_option", "res_option", {OptionValue(uint32_t{2})});
    // This pair goes together: the writer stores a number instead of the choice's name, and the
    // reader expects that number.
    config.set_option_json_reader("ds_option", read_downsampling);
    config.set_option_json_writer("ds_option", write_downsampling);

    config.add_enum_option("ar_option", "Aspect Ratio", ar_description, aspect_ratio_choices, choice(defaults.ar_option));
    // The start value comes from the platform and not from the renderer's defaults: Fullscreen on
    // a handheld, Windowed elsewhere.
    config.add_enum_option("wm_option", "Window Mode", wm_description, window_mode_choices,
                           trelicui::is_handheld_platform() ? 1 : 0);

    // The framerate choices and the manual slider carry the same text, so
    // set_detected_refresh_rate() has to replace both.
    const std::string refresh_description = build_refresh_rate_description(assumed_refresh_rate);
    config.add_enum_option("rr_option", "Framerate", refresh_description, refresh_rate_choices, choice(defaults.rr_option));
    // No name: the slider sits directly under the framerate choices.
    config.add_number_option("rr_manual_value", "", refresh_description, 20.0, 240.0, 1.0, 0, false,
                             static_cast<double>(defaults.rr_manual_value));
    // Hidden for Original (0) and Display (1), which leaves the slider visible for Manual (2)
    // alone.
    config.add_option_hidden_dependency("rr_manual_value", "rr_option",
                                        {OptionValue(uint32_t{0}), OptionValue(uint32_t{1})});

    config.add_enum_option("msaa_option", "MS Anti-Aliasing", msaa_description, antialiasing_choices,
                           choice(defaults.msaa_option));
    config.add_enum_option("hr_option", "HUD Placement", hr_description, hud_placement_choices, choice(defaults.hr_option));
    config.add_enum_option("api_option", "Graphics API", "Selects the graphics API to use.", graphics_api_choices,
                           choice(defaults.api_option), true);
    config.add_enum_option("hpfb_option", "High Precision Framebuffer",
                           "Sets whether to use a high precision framebuffer.", high_precision_framebuffer_choices,
                           choice(defaults.hpfb_option), true);
    return config;
}

// The common way to the config for this file's functions; it throws std::runtime_error before
// create_graphics_tab() or after forget_graphics_tab().
Config& get_graphics_config() {
    check_created();
    return get_config(graphics_config_id);
}

// Clears the flag only; the config registered with the modal is not removed here.
void forget_graphics_tab() { created = false; }

// A Temporary context reads the pending edit; every other context reads the applied value.
OptionValue get_graphics_option_value(const std::string& id, OptionChangeContext context) {
    Config& config = get_graphics_config();
    return context == OptionChangeContext::Temporary ? config.get_temp_option_value(id) : config.get_option_value(id);
}

// Describes the render height as output height times multiplier: Original (240p) at 4x gives 240 *
// 4 = 960p, and Original 2x (480p) at 2x gives 480 * 2 = 960p. With downsampling off the note is
// empty, and it is still set so that an earlier text disappears.
void update_downsampling_note(uint32_t resolution, OptionChangeContext context) {
    const uint32_t ds = std::get<uint32_t>(get_graphics_option_value("ds_option", context));
    std::string note;
    if (resolution == 0) {
        note = ds == 4 ? "Rendered in 960p and scaled to 240p" : ds == 2 ? "Rendered in 480p and scaled to 240p" : "";
    } else if (resolution == 1) {
        note = ds == 4 ? "Rendered in 4K and scaled to 480p" : ds == 2 ? "Rendered in 960p and scaled to 480p" : "";
    } else {
        note = "Downsampling is not available at auto resolution";
    }
    get_graphics_config().set_option_note("ds_option", note);
}

// Limits the MSAA option to what the device can draw. It needs the renderer to know its device,
// because the highest level is asked from it.
void set_msaa_availability(bool sample_positions_supported) {
    Config& config = get_graphics_config();
    // The highest choice the device can draw: the choices' values are the levels.
    uint32_t supported = 0;
    // Without sample positions the whole option is disabled and supported stays 0, so a stored 2X
    // or 4X is shown as None by the check at the end.
    if (!sample_positions_supported) {
        config.set_option_note("msaa_option", "Not available (missing sample positions support)");
        config.set_option_disabled("msaa_option", true);
    } else {
        const int32_t level = trelicui::renderer::get_max_msaa();
        // Clamps the reported level to the choices that exist: 0 or less gives None, 1 gives 2X,
        // and 2 or more gives 4X.
        supported = level <= 0 ? 0u : level == 1 ? 1u : 2u;
        // Starts one above the highest supported choice, so None is never disabled. With supported
        // at 1 only value 2, 4X, is disabled; with 2 the loop does not run.
        for (uint32_t value = supported + 1; value < antialiasing_choices.size(); ++value) {
            config.set_enum_option_value_disabled("msaa_option", value, true);
        }
    }
    // The page shows what the renderer draws: a stored level above the device's shows as
    // the highest it has. The file keeps the stored level until the page is applied.
    if (std::get<uint32_t>(config.get_option_value("msaa_option")) > supported) {
        // Setting changes the pending value and applying makes it the one that get_option_value()
        // returns, so both calls are needed. A stored 4X on a device with level 1 becomes 2X.
        config.set_option_value("msaa_option", supported);
        config.apply_option_value("msaa_option");
    }
}

// Replaces the assumed rate in both texts that show it; the chosen framerate is left as it is.
void set_detected_refresh_rate(int hz) {
    Config& config = get_graphics_config();
    const std::string description = build_refresh_rate_description(hz);
    config.set_option_description("rr_option", description);
    config.set_option_description("rr_manual_value", description);
}

void toggle_window_mode() {
    Config& config = get_graphics_config();
    // Starts from the pending value, so what gets flipped is the mode the page currently shows.
    const uint32_t mode = std::get<uint32_t>(config.get_temp_option_value("wm_option"));
    config.set_option_value("wm_option", uint32_t{mode == 0 ? 1u : 0u});
    // Only this option: other pending edits stay pending and the file is not written.
    config.apply_option_value("wm_option");
    // Applying the option changes the config only; this call hands the new mode to the renderer.
    // It resends all options, but from applied values, so other pending edits stay out.
    apply_graphics_config();
}

// Reads everything before it sets anything: if an option is missing its expected type, the
// exception leaves before set_graphics_config() and the renderer keeps its old settings.
void apply_graphics_config() {
    using namespace pallix::renderer;
    // The runtime's own copy, so the fields this page does not own keep their values.
    GraphicsConfig runtime = pallix::renderer::get_graphics_config();
    runtime.developer_mode = applied<bool>("developer_mode");
    runtime.res_option = static_cast<Resolution>(applied<uint32_t>("res_option"));
    runtime.wm_option = static_cast<WindowMode>(applied<uint32_t>("wm_option"));
    runtime.hr_option = static_cast<HudRatio>(applied<uint32_t>("hr_option"));
    runtime.api_option = static_cast<GraphicsApi>(applied<uint32_t>("api_option"));
    runtime.ar_option = static_cast<AspectRatio>(applied<uint32_t>("ar_option"));
    runtime.msaa_option = static_cast<Antialiasing>(applied<uint32_t>("msaa_option"));
    runtime.rr_option = static_cast<RefreshRate>(applied<uint32_t>("rr_option"));
    runtime.hpfb_option = static_cast<HighPrecisionFramebuffer>(applied<uint32_t>("hpfb_option"));
    runtime.rr_manual_value = trelic::truncate_to_word(applied<double>("rr_manual_value"));
    // The multiplier itself (0, 2 or 4), so there is no renderer enum to cast to.
    runtime.ds_option = static_cast<int32_t>(applied<uint32_t>("ds_option"));
    // All fields go over in one call, so the renderer never receives a half-updated set from here.
    pallix::renderer::set_graphics_config(runtime);
}

} // namespace trelicui::config
