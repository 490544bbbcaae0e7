// The launcher's column of entries for one game, and what each entry does.
#include <memory>
#include <utility>

#include "rom_dialog.h"
#include "rom_import_messages.h"
#include "trelic/game_registry.h"
#include "trelic/mods/mod_context.h"
#include "trelic/runtime_start.h"
#include "trelicui/config_modal.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/launcher_services.h"
#include "trelicui/message_box.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {
namespace {

// Builds a vertical column of launcher entries for one game and binds each to its action: start
// the game or import its ROM, open a configuration tab, or quit. Entries are added one by one
// through the add methods, which all go through add_option. The start entry consults rom_valid
// when pressed, so a successful import turns it from loading into starting without a new entry.
// The import's outcome arrives later through a callback, while the launcher's context is being
// updated.
void place_options_menu(Element& menu, GameOptionsMenuPosition position) {
    switch (position) {
    case GameOptionsMenuPosition::BottomLeft:
        menu.set_left(24.0f, Unit::Dp);
        menu.set_bottom(24.0f, Unit::Dp);
        break;
    case GameOptionsMenuPosition::Center:
        menu.set_left(50.0f, Unit::Percent);
        menu.set_bottom(25.0f, Unit::Percent);
        // The shift is a percentage of the menu's own width. In a parent 1000 dp wide the menu is
        // 500 dp wide with its left edge at 500; moving it back by 250 makes it span 250 to 750,
        // which is centred.
        menu.set_translate_2d(-50.0f, 0.0f, Unit::Percent);
        break;
    case GameOptionsMenuPosition::BottomRight:
        menu.set_right(24.0f, Unit::Dp);
        menu.set_bottom(24.0f, Unit::Dp);
        break;
    }
}

// The entries that open the configuration modal on one of its tabs.
std::function<void()> open_config_tab(std::string mod_game_id, std::string tab_id) {
    // Both strings are captured by value, since the callback runs long after this function has
    // returned.
    return [mod_game_id = std::move(mod_game_id), tab_id = std::move(tab_id)] {
        update_game_mod_id(mod_game_id);
        config::select_tab(tab_id);
        // Hiding comes before opening: in the other order the modal would be hidden along with
        // everything else.
        hide_all_contexts();
        config::open_modal();
    };
}

} // namespace

// rom_valid is computed from this->game_id because the parameter of that name has already been
// moved from. Members are initialised in declaration order, so game_id has to be declared before
// rom_valid.
GameOptionsMenu::GameOptionsMenu(ResourceId id, Element* parent, std::string game_id, std::string mod_game_id,
                                 std::string display_name, ThumbnailBytes thumbnail, GameOptionsMenuPosition position)
    : Element(id, parent), game_id(std::move(game_id)), mod_game_id(std::move(mod_game_id)),
      display_name(std::move(display_name)), thumbnail(thumbnail), rom_valid(trelic::is_rom_valid(this->game_id)),
      position(position) {
    set_position(Position::Absolute);
    set_display(Display::Flex);
    set_height_auto();
    set_width(50.0f, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_gap(8.0f, Unit::Dp);
    set_align_items(AlignItems::Center);
    set_as_navigation_container(NavigationType::Vertical);
    set_nav_wrap(true);
    place_options_menu(*this, position);
}

GameOptionsMenu::~GameOptionsMenu() = default;

// Every entry gets the column's own position, so its text is justified to the same side as the
// column.
GameOption* GameOptionsMenu::add_option(std::string text, std::function<void()> pressed_callback) {
    GameOption* option =
        get_current_context().create_element<GameOption>(this, text, std::move(pressed_callback), position);
    options.push_back(option);
    return option;
}

GameOption* GameOptionsMenu::add_start_game_or_load_rom_option(const std::string& load_rom_text,
                                                               const std::string& start_game_text) {
    // Created with an empty callback because the real one captures the option pointer, which
    // exists only after this call.
    GameOption* option = add_option(rom_valid ? start_game_text : load_rom_text, {});
    option->set_as_primary_focus(true);
    get_current_context().set_autofocus_element(option);
    option->set_pressed_callback([this, option, start_game_text] {
        // Read at press time through this, not captured by value, so the press after a successful
        // import takes the start branch.
        if (rom_valid) {
            update_game_mod_id(mod_game_id);
            // With custom modes present the player picks one in the mode menu first; with a count
            // of 0 the game starts at once and the interface is hidden.
            if (trelic::mods::get_num_custom_game_modes(mod_game_id, false) != 0) {
                get_launcher_menu()->open_game_mode_menu(game_id, display_name, thumbnail);
            } else {
                trelic::start_game(game_id, "");
                hide_all_contexts();
            }
            return;
        }
        select_rom([this, option, start_game_text](bool imported) {
            if (!imported) return;
            rom_valid = true;
            ContextId launcher = get_launcher_context();
            // True only if this call opened the context, and only then is it closed below. During
            // the launcher's frame update it is already open and must stay so for the rest of that
            // update.
            const bool opened_here = launcher.open_if_not_already();
            option->set_option_text(start_game_text);
            if (opened_here) launcher.close();
        });
    });
    // Remembered so that the launcher can give this entry the focus again when the game mode menu
    // closes.
    start_option = option;
    return option;
}

GameOption* GameOptionsMenu::add_setup_controls_option(const std::string& text) {
    return add_option(text, open_config_tab(mod_game_id, "controls"));
}

GameOption* GameOptionsMenu::add_settings_option(const std::string& text) {
    return add_option(text, open_config_tab(mod_game_id, "general"));
}

GameOption* GameOptionsMenu::add_mods_option(const std::string& text) {
    return add_option(text, open_config_tab(mod_game_id, "mods"));
}

GameOption* GameOptionsMenu::add_exit_option(const std::string& text) {
    return add_option(text, [] { trelic::quit(); });
}

// Reports true only for a completed import. A cancelled dialog gives false without a message; a
// refused ROM gives false after its message has been offered.
void GameOptionsMenu::select_rom(std::function<void(bool)> on_result) {
    // MENDED: the dialog and the import run on a worker, so that the frames go on while
    // the player chooses; the outcome comes back in a later frame of the launcher. A press
    // while a dialog is open does nothing.
    rom_dialog::start(game_id, [on_result = std::move(on_result)](const rom_dialog::Outcome& outcome) {
        if (!outcome.chosen) {
            on_result(false);
            return;
        }
        if (outcome.result == trelic::ok) {
            on_result(true);
            return;
        }
        // A result that has no text yields null; the caller still gets its false, just without a
        // message.
        if (const char* message = rom_import_message(outcome.result)) {
            // MENDED: where no box can show (X without zenity) the refusal reached only
            // standard output and the player saw nothing happen; it is told in the window.
            if (!message_box(message) && !message_boxes_off()) {
                open_info_prompt(rom_refused_header, message, "OK", {}, ButtonStyle::Elevated);
            }
        }
        on_result(false);
    });
}

} // namespace trelicui
