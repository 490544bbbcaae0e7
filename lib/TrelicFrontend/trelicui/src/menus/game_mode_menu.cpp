// The game-mode menu over the launcher: its layer, header, list and footer, the rows built
// from the opened mods, and going back or starting.
#include "trelicui/game_mode_menu.h"

#include <utility>

#include "trelic/mods/mod_context.h"
#include "trelic/runtime_start.h"
#include "trelicui/button.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/label.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {
namespace {

// Only menu actions are subscribed to; the Updates that build and scroll the list come from
// queue_update().
constexpr uint32_t game_mode_menu_events = events(EventType::MenuAction);
// Update events after a rebuild before the selected row is scrolled to: the new rows are
// laid out by then.
constexpr int scroll_delay_updates = 2;

// Shared by the button, the Back and Toggle actions and the start of a game. Without a launcher
// menu it does nothing.
void go_back_to_launcher() {
    if (LauncherMenu* launcher = get_launcher_menu()) launcher->close_game_mode_menu();
}

Element* make_game_mode_div(Element* parent) { return get_current_context().create_element<Element>(parent); }

} // namespace

// Builds the fixed frame once: a full-size overlay with a centred column of header, scrolling list
// and footer. The rows are not made here, because they depend on the game given to set_game().
GameModeMenu::GameModeMenu(ResourceId id, Element* parent) : Element(id, parent, game_mode_menu_events) {
    set_display(Display::Flex);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::Center);
    set_position(Position::Absolute);
    set_left(0.0f, Unit::Dp);
    set_top(0.0f, Unit::Dp);
    set_height(100.0f, Unit::Percent);
    set_width(100.0f, Unit::Percent);
    set_background_color(theme::color::ModalOverlay);

    content = make_game_mode_div(this);
    content->set_position(Position::Relative);
    content->set_height_auto();
    content->set_width(100.0f, Unit::Percent);
    content->set_max_width(1376.0f, Unit::Dp);
    content->set_as_navigation_container(NavigationType::Vertical);

    Element* header = make_game_mode_div(content);
    header->set_display(Display::Flex);
    header->set_align_items(AlignItems::Center);
    header->set_justify_content(JustifyContent::Center);
    header->set_height(112.0f, Unit::Dp);
    header->set_width(100.0f, Unit::Percent);
    header->set_gap(16.0f, Unit::Dp);

    Element* scroll_area = make_game_mode_div(content);
    scroll_area->set_position(Position::Relative);
    scroll_area->set_height_auto();
    // Only the list is limited and scrolls, so the header and footer stay in view. With 112 for
    // each of them the column is at most 612 + 224 = 836 high.
    scroll_area->set_max_height(612.0f, Unit::Dp);
    scroll_area->set_width(100.0f, Unit::Percent);
    scroll_area->set_overflow_y(Overflow::Scroll);

    // Separate from the scroll area, so a rebuild can clear the rows and leave the frame alone.
    list_container = make_game_mode_div(scroll_area);
    list_container->set_position(Position::Relative);
    list_container->set_height_auto();
    list_container->set_width(100.0f, Unit::Percent);
    list_container->set_as_navigation_container(NavigationType::Vertical);

    Element* footer = make_game_mode_div(content);
    footer->set_display(Display::Flex);
    footer->set_justify_content(JustifyContent::SpaceBetween);
    footer->set_align_items(AlignItems::Center);
    footer->set_height(112.0f, Unit::Dp);
    footer->set_width(100.0f, Unit::Percent);
    footer->set_as_navigation_container(NavigationType::Horizontal);

    get_current_context().create_element<Label>(header, "Select Game Mode", theme::Typography::Header3);

    Element* footer_box = make_game_mode_div(footer);
    footer_box->set_flex_grow(1.0f);
    footer_box->set_flex_shrink(1.0f);
    footer_box->set_flex_basis_auto();
    footer_box->set_display(Display::Flex);
    footer_box->set_flex_direction(FlexDirection::Row);
    footer_box->set_justify_content(JustifyContent::FlexStart);
    footer_box->set_align_items(AlignItems::Center);

    Button* back = get_current_context().create_element<Button>(footer_box, "Go back", ButtonStyle::Borderless, 48);
    back->set_width_auto();
    back->set_white_space(WhiteSpace::NoWrap);
    back->add_pressed_callback(go_back_to_launcher);
}

GameModeMenu::~GameModeMenu() { release_images(); }

// Releases exactly the images recorded by make_options() and forgets them, so a second call
// releases nothing twice. It runs before each rebuild and on destruction.
void GameModeMenu::release_images() {
    for (const std::string& name : loaded_images) release_image(name);
    loaded_images.clear();
}

// Switches the menu to another game. The old rows go at once, while the new ones are built at the
// next Update.
void GameModeMenu::set_game(std::string new_game_id, std::string new_display_name, ThumbnailBytes new_thumbnail) {
    game_id = std::move(new_game_id);
    display_name = std::move(new_display_name);
    thumbnail = new_thumbnail;
    show();
    list_container->clear_children();
    // Cleared together with the container, as the list holds pointers to the rows just removed.
    options.clear();
    needs_rebuild = true;
    queue_update();
}

void GameModeMenu::process_event(const Event& event) {
    if (event.type == EventType::MenuAction) {
        const MenuAction action = std::get<EventMenuAction>(event.variant).action;
        if (action == MenuAction::Back || action == MenuAction::Toggle) go_back_to_launcher();
        return;
    }
    if (event.type != EventType::Update) return;
    // The first Update after set_game() builds the rows and sets the countdown to 2. The second
    // lowers it to 1 and queues another; the third reaches 0 and scrolls.
    if (needs_rebuild) {
        make_options();
        needs_rebuild = false;
        scroll_countdown = scroll_delay_updates;
        queue_update();
        return;
    }
    // No scroll is pending, so an Update that comes for another reason ends here and does not pull
    // the list back to the selected row.
    if (scroll_countdown == 0) return;
    if (--scroll_countdown > 0) {
        queue_update();
        return;
    }
    for (GameModeOption* option : options) {
        // The base game's row has an empty mode id, the same as a cleared selected_mode_id, so it
        // is the one found when no mod is preselected.
        if (option->get_mode_id() == selected_mode_id) {
            option->scroll_into_view(false);
            break;
        }
    }
}

// Lists the base game first, then the game's usable mode mods, and preselects the latest mode if
// it is among them. It expects an empty list, which set_game() provides.
void GameModeMenu::make_options() {
    // Must come before any image is queued: the same names may be used again below, and a later
    // release would drop the new images.
    release_images();
    // A press on a row both selects and starts it; there is no separate confirmation.
    auto on_select = [this](const std::string& mode_id) {
        selected_mode_id = mode_id;
        start_game_mode();
    };
    selected_mode_id.clear();
    const std::string latest_mode = trelic::mods::get_latest_game_mode();
    ContextId context = get_current_context();

    const std::string base_image = "?/game/" + game_id + "/thumb";
    if (!thumbnail.empty()) {
        queue_image_from_bytes_file(base_image, std::vector<char>(thumbnail.begin(), thumbnail.end()));
        // Recorded only when bytes were queued, so release_images() covers just the images this
        // menu loaded.
        loaded_images.insert(base_image);
    }
    GameModeOption* base_row =
        context.create_element<GameModeOption>(list_container, on_select, std::string(), display_name, base_image);
    options.push_back(base_row);

    bool latest_listed = false;
    for (const trelic::mods::ModDetails& mod : trelic::mods::get_all_mod_details(get_game_mod_id())) {
        if (!mod.custom_gamemode) continue;
        // Either kind of enabling is enough; a mode whose mod is off in both ways gets no row.
        if (!trelic::mods::is_mod_enabled(mod.mod_id) && !trelic::mods::is_mod_auto_enabled(mod.mod_id)) continue;
        std::vector<char> bytes = trelic::mods::get_mod_thumbnail(mod.mod_id);
        const std::string image = "?/mods/" + mod.mod_id + "/thumb";
        if (!bytes.empty()) {
            queue_image_from_bytes_file(image, std::move(bytes));
            loaded_images.insert(image);
        }
        GameModeOption* row =
            context.create_element<GameModeOption>(list_container, on_select, mod.mod_id, mod.display_name, image);
        options.push_back(row);
        if (mod.mod_id == latest_mode) {
            row->set_initial_focus(true);
            row->focus();
            latest_listed = true;
        }
    }

    // The latest mode may belong to another game or to a mod that is now off. It then has no row,
    // so the selection stays empty and the focus goes to the base game.
    if (latest_listed && !latest_mode.empty()) {
        selected_mode_id = latest_mode;
    } else {
        base_row->set_initial_focus(true);
        base_row->focus();
    }
}

void GameModeMenu::start_game_mode() {
    // Copied first: going back may be what destroys the state this runs in.
    const std::string mode_id = selected_mode_id;
    const std::string game = game_id;
    go_back_to_launcher();
    // Works from the two local copies, and no member is touched after going back.
    trelic::start_game(game, mode_id);
    hide_all_contexts();
}

} // namespace trelicui
