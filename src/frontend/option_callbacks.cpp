/*
 * Connects the settings UI to the renderer, sound, paks, cheats, raphnet adapter and draw
 * distance. Option callbacks receive a variant, take out the one type they expect and ignore
 * anything else; those that write a configuration also ignore Temporary changes, while volume and
 * mute act in every context. The make_ functions return lambdas that hold their id, port or index
 * by value, so they can outlive the call that made them. The two raphnet hooks share one binding
 * table, which keeps a new profile and the default bindings in agreement.
 */
#include "qev/frontend/option_callbacks.h"

#include <array>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "pallix/graphics_config.h"
#include "qev/audio/audio_output.h"
#include "qev/cheats/cheats.h"
#include "qev/frontend/ui_trace.h"
#include "qev/hooks/frustum.h"
#include "qev/input/input_config.h"
#include "qev/input/player_layout.h"
#include "qev/input/raphnet_adapter.h"
#include "trelic/game_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicui/config_modal.h"
#include "trelicui/launcher_menu.h"

namespace qev::frontend {

namespace {

using trelic::config::OptionChangeContext;
using trelic::config::OptionValue;
using trelicinput::GameInput;
using trelicinput::InputField;

struct RaphnetBinding {
    GameInput input;
    int32_t button; // SDL game-controller button
};

// The adapter maps the pad's C buttons onto Y, X and the two stick presses, and its B
// is the menu's Back.
constexpr std::array<RaphnetBinding, 5> raphnet_bindings{{
    {GameInput::C_UP, SDL_CONTROLLER_BUTTON_Y},
    {GameInput::C_DOWN, SDL_CONTROLLER_BUTTON_X},
    {GameInput::C_LEFT, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {GameInput::C_RIGHT, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {GameInput::BACK_MENU, SDL_CONTROLLER_BUTTON_B},
}};

// Serves both as lookup and as membership test: an input outside the table gives nullopt, which
// raphnet_default_binding takes as nothing to override.
std::optional<InputField> raphnet_binding(GameInput input) {
    for (const RaphnetBinding& entry : raphnet_bindings) {
        if (entry.input == input) {
            return InputField{static_cast<uint32_t>(trelicinput::InputType::ControllerButton), entry.button};
        }
    }
    return std::nullopt;
}

} // namespace

void build_launcher_content(trelicui::LauncherMenu* launcher) {
    trace_ui("launcher init callback: begin");
    // The game the port registered, so the launcher starts what the runtime will boot.
    const std::vector<trelic::GameEntry> games = trelic::registered_games();
    trelic::GameEntry game;
    // With no registered game the entry stays default-constructed, and the menu is still built
    // from it.
    if (!games.empty()) {
        game = games.front();
    }
    trelicui::GameOptionsMenu* menu = launcher->init_game_options_menu(
        game.game_id, game.mod_game_id, game.display_name, {}, trelicui::GameOptionsMenuPosition::Center);

    trelicui::Element* logo = launcher->set_background_svg("icons/Logo.svg");
    logo->set_top(10.0f, trelicui::Unit::Percent);
    logo->set_left(50.0f, trelicui::Unit::Percent);
    logo->set_height(12.0f, trelicui::Unit::Percent);
    logo->set_width_auto();
    logo->set_translate_2d(-50.0f, -50.0f, trelicui::Unit::Percent);

    menu->add_start_game_or_load_rom_option("Load ROM", "Start Game");
    menu->add_setup_controls_option("Controls");
    menu->add_settings_option("Settings");
    menu->add_mods_option("Mods");
    menu->add_exit_option("Quit");
    trace_ui("launcher init callback: menu built");
}

trelic::config::OptionChangeCallback make_graphics_option_callback(std::string option_id) {
    return [option_id = std::move(option_id)](OptionValue value, OptionValue, OptionChangeContext context) {
        const uint32_t* choice = std::get_if<uint32_t>(&value);
        if (choice == nullptr || context == OptionChangeContext::Temporary) {
            return;
        }
        // Starts from the current configuration because set_graphics_config takes the whole of it,
        // and the other fields must go back unchanged.
        pallix::renderer::GraphicsConfig config = pallix::renderer::get_graphics_config();
        // The option's number is cast straight to the enum, so the choices must be numbered like
        // the enum's values.
        if (option_id == "divot_option") {
            config.divot_option = static_cast<pallix::renderer::DivotFilter>(*choice);
        } else {
            config.present_fill_mode = static_cast<pallix::renderer::PresentFillMode>(*choice);
        }
        pallix::renderer::set_graphics_config(config);
    };
}

OptionValue parse_hr_option(const nlohmann::json& value) {
    using pallix::renderer::HudRatio;
    // The default is set first, so a non-string value or an unknown spelling such as "full" falls
    // through with it.
    HudRatio ratio = pallix::renderer::GraphicsConfig{}.hr_option;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "Original") {
            ratio = HudRatio::Original;
        } else if (text == "16:9" || text == "Clamp16x9") {
            ratio = HudRatio::Clamp16x9;
        } else if (text == "Full" || text == "Expand") {
            ratio = HudRatio::Expand;
        }
    }
    return static_cast<uint32_t>(ratio);
}

// The context is not looked at, so a Temporary change reaches the volume too.
void on_main_volume_changed(OptionValue value, OptionValue, OptionChangeContext) {
    if (const double* percent = std::get_if<double>(&value)) {
        set_main_volume(*percent);
    }
}

void on_mute_unfocused_changed(OptionValue value, OptionValue, OptionChangeContext) {
    if (const bool* on = std::get_if<bool>(&value)) {
        set_mute_in_background(*on);
    }
}

void request_auto_configure() { layout::request_auto_configure(); }

trelic::config::OptionChangeCallback make_pak_option_callback(uint32_t port) {
    return [port](OptionValue value, OptionValue, OptionChangeContext context) {
        const uint32_t* pak = std::get_if<uint32_t>(&value);
        // The null test must come before the dereference, and the range tests before the cast and
        // the use of port as an index. A pak value of 3, for example, ends here.
        if (pak == nullptr || *pak > static_cast<uint32_t>(input_config::PakType::RumblePak) ||
            context == OptionChangeContext::Temporary || port >= input_config::port_count) {
            return;
        }
        input_config::InputConfig config = input_config::get_saved_input_config();
        const auto wanted = static_cast<input_config::PakType>(*pak);
        // An unchanged value ends here, so a load that agrees with the stored pak does not rewrite
        // input.json.
        if (config.ports[port].pak == wanted) {
            return;
        }
        // The copy was read just above, so the other ports' settings are saved as they were
        // stored.
        config.ports[port].pak = wanted;
        input_config::save_input_config(config);
        input_config::apply_input_config(config);
    };
}

trelic::config::OptionChangeCallback make_cheat_option_callback(unsigned index) {
    return [index](OptionValue value, OptionValue, OptionChangeContext context) {
        const bool* on = std::get_if<bool>(&value);
        if (on == nullptr || context == OptionChangeContext::Temporary) {
            return;
        }
        // MENDED: every load rewrote cheats.cfg nine times, replacing a file the port
        // could not read (and had left alone) even when no cheat changed; a loaded value
        // that agrees with cheats.cfg now leaves the file as it is.
        if (context == OptionChangeContext::Load && cheats::is_cheat_enabled(index) == *on) {
            return;
        }
        // The switch comes before the save because save_cheats takes no argument and has to find
        // the new state already set. A loaded true for a cheat that is off gets here too and is
        // saved.
        cheats::set_cheat_enabled(index, *on);
        cheats::save_cheats();
    };
}

void apply_raphnet_profile_bindings(SDL_GameController* controller, int32_t profile) {
    if (!raphnet::is_raphnet_adapter(controller)) {
        return;
    }
    for (const RaphnetBinding& entry : raphnet_bindings) {
        trelicinput::clear_input_binding(profile, entry.input);
        // The loop runs over the same table that raphnet_binding searches, so the optional has a
        // value here.
        trelicinput::set_input_binding(profile, entry.input, 0, *raphnet_binding(entry.input));
    }
}

bool raphnet_default_binding(SDL_GameController* controller, GameInput input, std::vector<InputField>& fields) {
    const std::optional<InputField> field = raphnet_binding(input);
    // Both tests come before fields is touched, so a refused call leaves the caller's list as it
    // was.
    if (!field || !raphnet::is_raphnet_adapter(controller)) {
        return false;
    }
    fields.assign(1, *field);
    return true;
}

float draw_distance_multiplier(uint32_t choice) {
    constexpr std::array<float, 3> multipliers{1.0f, 1.5f, 2.0f};
    // The table is indexed only when choice is below 3; the 4.0 for larger choices is within the
    // limit of 64 that set_draw_distance accepts.
    return choice < multipliers.size() ? multipliers[choice] : 4.0f;
}

// Reads the stored choice at the time of the call: a choice of 1 becomes 1.5, which
// set_draw_distance keeps for later adjust_frustum calls.
void apply_draw_distance() {
    const OptionValue value = trelicui::config::get_config("graphics").get_option_value("draw_distance");
    if (const uint32_t* choice = std::get_if<uint32_t>(&value)) {
        set_draw_distance(draw_distance_multiplier(*choice));
    }
}

} // namespace qev::frontend
