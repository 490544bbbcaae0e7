// The launcher's screen and its life: created once from the UI's initialisation, given
// its content by the port's callback (or the default one), updated every frame it is
// shown.
#include "trelicui/launcher_menu.h"

#include <utility>

#include "rom_dialog.h"
#include "trelic/game_registry.h"
#include "trelicui/document.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/game_mode_menu.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/program_config.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// Owns the launcher's lifecycle and its screen: a background layer, a title, an area for the
// options column and a version label. One shared state holds the menu pointer and the port's two
// callbacks. init_launcher creates the context and the menu and fills it once; update_launcher
// then runs each frame, delivering a finished ROM import before calling the port;
// shutdown_launcher drops the pending import and the pointers. The menu also switches between the
// options column and the game mode menu, hiding one while the other is in use.
struct LauncherState {
    LauncherMenu* menu = nullptr;
    std::function<void(LauncherMenu*)> init_callback;
    std::function<void(LauncherMenu*)> update_callback;
};

// A function-local static is constructed on first use, so callbacks can be registered at any time
// before the launcher exists, even during static initialisation.
LauncherState& launcher_state() {
    static LauncherState state;
    return state;
}

void build_default_content(LauncherMenu& launcher) {
    // The runtime's first registered game is the port's one supported game.
    const std::vector<trelic::GameEntry> games = trelic::registered_games();
    // MENDED: with no game registered there is no first one to read; the launcher then
    // shows its title and version without a column.
    if (games.empty()) return;
    // Refers into the local copy of the list, so it is valid only until this function returns.
    const trelic::GameEntry& game = games.front();
    GameOptionsMenu* menu = launcher.init_game_options_menu(game.game_id, game.mod_game_id, game.display_name,
                                                            game.thumbnail, GameOptionsMenuPosition::Center);
    menu->add_start_game_or_load_rom_option("Load ROM", "Start Game");
    menu->add_setup_controls_option("Controls");
    menu->add_settings_option("Settings");
    menu->add_mods_option("Mods");
    menu->add_exit_option("Exit");
}

} // namespace

// Has to be called before init_launcher, which reads the callback once. The update callback is
// looked up every frame and can be replaced at any time.
void register_launcher_init_callback(std::function<void(LauncherMenu*)> callback) {
    launcher_state().init_callback = std::move(callback);
}

void register_launcher_update_callback(std::function<void(LauncherMenu*)> callback) {
    launcher_state().update_callback = std::move(callback);
}

void init_launcher() {
    ContextId context = create_context();
    set_launcher_context(context);
    // The context is opened before any element is created, because the menu's content is built
    // through the current context.
    context.open();
    LauncherMenu* menu = context.create_element<LauncherMenu>(context.get_document(), context);
    // Stored before the content is built, so that a port's init callback can already use
    // get_launcher_menu.
    launcher_state().menu = menu;
    // A registered callback replaces the default column entirely; the two are not combined.
    if (launcher_state().init_callback) launcher_state().init_callback(menu);
    else build_default_content(*menu);
    context.close();
}

void update_launcher() {
    ContextId context = get_launcher_context();
    // No context is set before initialisation or after shutdown, and an update then does nothing.
    if (context == null_context_id) return;
    context.open();
    // An import finished since the last frame: its message and its new label now.
    rom_dialog::deliver();
    // Runs after the delivery, so the port's callback sees the entry's new label in the same
    // frame.
    if (launcher_state().update_callback && launcher_state().menu)
        launcher_state().update_callback(launcher_state().menu);
    context.close();
}

LauncherMenu* get_launcher_menu() { return launcher_state().menu; }

void shutdown_launcher() {
    // Comes first because the pending callback holds raw pointers to the options menu and its
    // entry; abandoning drops it unrun. This can block until an import under way has finished.
    rom_dialog::abandon();
    launcher_state().menu = nullptr;
    set_launcher_context(null_context_id);
}

LauncherMenu::LauncherMenu(ResourceId id, Element* parent, ContextId context) : Element(id, parent) {
    set_position(Position::Relative);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    set_background_color(theme::color::Background1);

    // Created before its siblings so that the title, the menu area and the version label are
    // painted over it.
    background_layer = context.create_element<Element>(this);
    background_layer->set_position(Position::Absolute);
    background_layer->set_top(0.0f, Unit::Dp);
    background_layer->set_left(0.0f, Unit::Dp);
    background_layer->set_height(100.0f, Unit::Percent);
    background_layer->set_width(100.0f, Unit::Percent);

    title_container = context.create_element<Element>(this);
    title_container->set_position(Position::Absolute);
    title_container->set_top(25.0f, Unit::Percent);
    title_container->set_left(50.0f, Unit::Percent);
    // Shifting by half its own size puts the title's centre, not its corner, at the given point:
    // on a screen 800 dp high the centre lies 200 dp from the top.
    title_container->set_translate_2d(-50.0f, -50.0f, Unit::Percent);
    title_container->set_width_auto();
    title_container->set_height_auto();
    Label* title = context.create_element<Label>(title_container, programconfig::get_program_name(),
                                                 theme::Typography::Header1);
    title->set_color(theme::color::Primary);

    menu_area = context.create_element<Element>(this);
    menu_area->set_position(Position::Absolute);
    // The column is positioned inside this area, so the insets add up: a bottom-left column with
    // its own 24 dp offsets sits 48 dp from the screen's edges.
    menu_area->set_inset(24.0f, Unit::Dp);

    version_label =
        context.create_element<Label>(this, "v" + trelic::get_project_version().to_string(), LabelStyle::Normal);
    version_label->set_position(Position::Absolute);
    version_label->set_bottom(4.0f, Unit::Dp);
    version_label->set_left(4.0f, Unit::Dp);
}

LauncherMenu::~LauncherMenu() = default;

GameOptionsMenu* LauncherMenu::init_game_options_menu(const std::string& game_id, const std::string& mod_game_id,
                                                      const std::string& display_name, ThumbnailBytes thumbnail,
                                                      GameOptionsMenuPosition position) {
    // An earlier column leaves the menu area's list but stays in the document.
    if (game_options_menu) menu_area->remove_child(game_options_menu->get_resource_id(), false);
    game_options_menu = get_current_context().create_element<GameOptionsMenu>(menu_area, game_id, mod_game_id,
                                                                              display_name, thumbnail, position);
    // Makes this game the current one for mods as soon as its column exists, before any entry is
    // pressed.
    update_game_mod_id(mod_game_id);
    return game_options_menu;
}

Element* LauncherMenu::set_background_svg(const std::string& path) {
    // Clears the whole layer, so a second call replaces the earlier picture instead of stacking
    // another on top.
    if (background_svg) background_layer->clear_children();
    Svg* svg = get_current_context().create_element<Svg>(background_layer, path);
    svg->set_position(Position::Absolute);
    svg->set_top(50.0f, Unit::Percent);
    svg->set_left(0.0f, Unit::Dp);
    svg->set_height_auto();
    svg->set_width(100.0f, Unit::Percent);
    // With the top at 50%, moving up by half its own height centres the picture vertically,
    // whatever height its automatic sizing gives.
    svg->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    background_svg = svg;
    return svg;
}

bool LauncherMenu::remove_title() {
    if (!title_container) return false;
    const bool removed = remove_child(title_container->get_resource_id(), true);
    // Cleared so that a second call returns false instead of using the removed element.
    title_container = nullptr;
    return removed;
}

void LauncherMenu::open_game_mode_menu(std::string game_id, std::string display_name, ThumbnailBytes thumbnail) {
    if (game_options_menu) game_options_menu->hide();
    // Created on first use and kept; later openings only hand the same menu another game.
    if (!game_mode_menu) game_mode_menu = get_current_context().create_element<GameModeMenu>(this);
    game_mode_menu->set_game(std::move(game_id), std::move(display_name), thumbnail);
}

void LauncherMenu::close_game_mode_menu() {
    if (game_mode_menu) {
        game_mode_menu->hide();
        // The menu itself survives for the next opening, so its images are let go explicitly here.
        game_mode_menu->release_images();
    }
    if (game_options_menu) {
        game_options_menu->show();
        // The column is shown before the focus moves, so the focus lands on a visible entry. A
        // port's column may have no start entry, hence the null test.
        if (GameOption* start = game_options_menu->get_start_option()) start->focus();
    }
}

} // namespace trelicui
