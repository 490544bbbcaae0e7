#pragma once
// The launcher: the screen shown while no game runs, in a UI context of its own. It
// holds the program's name and version, an optional picture and the column of entries
// for one game (start it or import its ROM, controls, settings, mods, quit). Starting
// opens the game-mode menu instead when enabled mods add game modes. The port fills it
// through the init callback, registered before the UI starts.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "trelicui/element.h"
#include "trelicui/launcher_services.h"
#include "trelicui/style.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

class GameModeMenu;
class GameOptionsMenu;
class Label;
class LauncherMenu;

/// Where the entry column sits inside the menu area, and how its entries align.
enum class GameOptionsMenuPosition : uint32_t {
    BottomLeft = 0,
    Center = 1,
    BottomRight = 2,
};

/// The game's encoded thumbnail; not copied, so the bytes outlive the launcher.
using ThumbnailBytes = std::span<const char>;

/// Stores the content builder; run once by init_launcher. Register before the UI starts.
void register_launcher_init_callback(std::function<void(LauncherMenu*)> callback);
/// Stores the per-frame callback that update_launcher runs.
void register_launcher_update_callback(std::function<void(LauncherMenu*)> callback);
/// Creates the launcher's context and menu and builds its content; once, from the UI's
/// initialisation.
void init_launcher();
/// Runs the update callback with the launcher's context open; every frame it is shown.
void update_launcher();
/// The launcher's context is get_launcher_context (launcher_services.h).
LauncherMenu* get_launcher_menu();
/// Forgets the launcher as the UI shuts down (its context goes with the others). A ROM
/// dialog still open is left to close on its own; what it chose is neither imported nor
/// shown.
void shutdown_launcher();

/// One entry of the column.
class GameOption : public Element {
public:
    GameOption(ResourceId id, Element* parent, const std::string& text, std::function<void()> pressed_callback,
               GameOptionsMenuPosition position);
    ~GameOption() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "GameOption"; }

    void set_option_text(const std::string& text);
    void set_pressed_callback(std::function<void()> callback);
    const std::string& get_option_text() const { return text; }

private:
    std::string text;
    std::function<void()> on_pressed;
    Label* label = nullptr;
    Style hover_style;
    Style focus_style;
    Style disabled_style;
    Style hover_disabled_style;
};

/// The column of entries for one game.
class GameOptionsMenu : public Element {
public:
    GameOptionsMenu(ResourceId id, Element* parent, std::string game_id, std::string mod_game_id,
                    std::string display_name, ThumbnailBytes thumbnail, GameOptionsMenuPosition position);
    ~GameOptionsMenu() override;
    std::string_view get_type_name() const override { return "GameOptionsMenu"; }

    /// "Start Game" while the game's ROM is valid, else "Load ROM" (which imports one).
    GameOption* add_start_game_or_load_rom_option(const std::string& load_rom_text,
                                                  const std::string& start_game_text);
    GameOption* add_setup_controls_option(const std::string& text);
    GameOption* add_settings_option(const std::string& text);
    GameOption* add_mods_option(const std::string& text);
    GameOption* add_exit_option(const std::string& text);

    const std::vector<GameOption*>& get_options() const { return options; }
    GameOption* get_start_option() const { return start_option; }
    bool is_rom_valid() const { return rom_valid; }

private:
    void select_rom(std::function<void(bool)> on_result);
    GameOption* add_option(std::string text, std::function<void()> pressed_callback);

    std::vector<GameOption*> options;
    GameOption* start_option = nullptr;
    std::string game_id;
    std::string mod_game_id;
    std::string display_name;
    ThumbnailBytes thumbnail;
    bool rom_valid = false;
    GameOptionsMenuPosition position;
};

/// The launcher context's root element.
class LauncherMenu : public Element {
public:
    LauncherMenu(ResourceId id, Element* parent, ContextId context);
    ~LauncherMenu() override;
    std::string_view get_type_name() const override { return "LauncherMenu"; }

    GameOptionsMenu* init_game_options_menu(const std::string& game_id, const std::string& mod_game_id,
                                            const std::string& display_name, ThumbnailBytes thumbnail,
                                            GameOptionsMenuPosition position);
    /// Replaces the background picture; the caller may restyle the one returned.
    Element* set_background_svg(const std::string& path);
    /// True when a title was there to remove.
    bool remove_title();
    void open_game_mode_menu(std::string game_id, std::string display_name, ThumbnailBytes thumbnail);
    void close_game_mode_menu();

    GameOptionsMenu* get_game_options_menu() const { return game_options_menu; }
    GameModeMenu* get_game_mode_menu() const { return game_mode_menu; }
    Label* get_version_label() const { return version_label; }

private:
    Element* background_layer = nullptr;
    Element* background_svg = nullptr;
    Element* menu_area = nullptr;
    Label* version_label = nullptr;
    Element* title_container = nullptr;
    GameOptionsMenu* game_options_menu = nullptr;
    GameModeMenu* game_mode_menu = nullptr;
};

} // namespace trelicui
