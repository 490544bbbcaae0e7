#pragma once
// Where the settings UI reaches the rest of the port: the launcher's content, the
// change callbacks of the port's own options (graphics, sound, paks, cheats), the
// reader of stored hr_option values, the controls page's auto-configure request,
// the two raphnet adapter hooks of the input library and the draw distance.
// Each callback copies what it captures; none holds a reference into a store.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "trelic/config/config.h"
#include "trelicinput/game_input.h"

namespace trelicui {
class LauncherMenu;
}

namespace qev::frontend {

/// The launcher's init callback: the registered game's entries (start or load its
/// ROM, controls, settings, mods, quit) under the logo.
void build_launcher_content(trelicui::LauncherMenu* launcher);

/// For "divot_option" or "present_fill_mode" of "graphics": a u32 that is not a
/// Temporary change goes into the renderer's GraphicsConfig (divot_option when the id
/// is exactly that, present_fill_mode otherwise).
trelic::config::OptionChangeCallback make_graphics_option_callback(std::string option_id);

/// A stored hr_option: "Original" 0, "16:9" or "Clamp16x9" 1, "Full" or "Expand" 2
/// (case-sensitive); anything else the default GraphicsConfig's value. Always a u32.
trelic::config::OptionValue parse_hr_option(const nlohmann::json& value);

/// "main_volume" of "sound": every double, whatever the context.
void on_main_volume_changed(trelic::config::OptionValue value, trelic::config::OptionValue old_value,
                            trelic::config::OptionChangeContext context);
/// "mute_unfocused" of "sound": every bool, whatever the context.
void on_mute_unfocused_changed(trelic::config::OptionValue value, trelic::config::OptionValue old_value,
                               trelic::config::OptionChangeContext context);

/// The controls page's Auto-configure: the next input pass redoes the port layout.
void request_auto_configure();

/// For port `port` (0..3): a pak value of 0..2 that is not a Temporary change, when it
/// differs from the stored one, is saved to input.json and then published.
trelic::config::OptionChangeCallback make_pak_option_callback(uint32_t port);

/// For cheat `index`: a bool that is not a Temporary change switches the cheat and
/// rewrites cheats.cfg; a loaded value equal to the cheat's state changes nothing.
trelic::config::OptionChangeCallback make_cheat_option_callback(unsigned index);

/// The input library's hook for a controller's new profile: a raphnet adapter's gets
/// the adapter's C buttons and Back (Menu) button; other controllers' stay as made.
void apply_raphnet_profile_bindings(SDL_GameController* controller, int32_t profile);

/// The input library's default-binding override: for a raphnet adapter and one of
/// C_UP, C_DOWN, C_LEFT, C_RIGHT or BACK_MENU, `fields` becomes the adapter's one
/// binding and the result is true; otherwise `fields` stays and the result is false.
bool raphnet_default_binding(SDL_GameController* controller, trelicinput::GameInput input,
                             std::vector<trelicinput::InputField>& fields);

/// The multiplier of a draw_distance choice: 1.0, 1.5, 2.0, and 4.0 for 3 or more.
float draw_distance_multiplier(uint32_t choice);

/// Pushes the "graphics" store's draw_distance into the game; a value that is not a
/// u32 changes nothing.
void apply_draw_distance();

} // namespace qev::frontend
