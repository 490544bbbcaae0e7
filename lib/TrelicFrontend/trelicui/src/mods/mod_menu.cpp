#include "trelicui/mod_menu.h"

#include <stdexcept>

#include "trelic/game_status.h"
#include "trelicui/button.h"
#include "trelicui/container.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/label.h"
#include "trelicui/mod_details_panel.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {

namespace {

constexpr float list_corner_radius = 16.0f;
constexpr int entry_height = 72;
constexpr float disabled_entry_opacity = 0.5f;

ModMenu* current_mod_menu = nullptr;

bool is_mod_in_game(const std::string& mod_id) {
    return trelic::mods::is_mod_enabled(mod_id) || trelic::mods::is_mod_auto_enabled(mod_id);
}

// Checked before the element exists, so a refused menu leaves nothing in the document.
ResourceId require_game_mod_id(ResourceId id) {
    if (get_game_mod_id().empty()) {
        throw std::runtime_error("ModMenu created before game mod ID was set. call update_game_mod_id() first.");
    }
    return id;
}

} // namespace

std::string get_mod_thumbnail_src(const std::string& mod_id) {
    return "?/mods/" + mod_id + "/thumb";
}

ModMenu::ModMenu(ResourceId id, Element* parent)
    : Element(require_game_mod_id(id), parent, events(EventType::Update), "div", false) {
    game_mod_id = get_game_mod_id();
    current_mod_menu = this;
    context = get_current_context();

    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis(100.0f, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::FlexStart);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);

    body_container = context.create_element<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    body_container->set_as_navigation_container(NavigationType::Horizontal);
    body_container->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    body_container->set_width(100.0f, Unit::Percent);
    body_container->set_height(100.0f, Unit::Percent);

    list_container = context.create_element<Container>(body_container, FlexDirection::Column, JustifyContent::Center, 0u);
    list_container->set_as_navigation_container(NavigationType::Vertical);
    list_container->set_as_primary_focus(true);
    list_container->set_display(Display::Block);
    list_container->set_flex_basis(100.0f, Unit::Percent);
    list_container->set_align_items(AlignItems::Center);
    list_container->set_height(100.0f, Unit::Percent);
    list_container->set_background_color(theme::color::BGShadow);
    list_container->set_border_bottom_left_radius(list_corner_radius, Unit::Dp);
    list_scroll_container = context.create_element<ScrollContainer>(list_container, ScrollDirection::Vertical);

    mod_details_panel = context.create_element<ModDetailsPanel>(body_container);
    mod_details_panel->set_mod_toggled_callback([this](bool enabled) { mod_toggled(enabled); });
    // A mod's own options page belongs with the mod configurations; until it exists
    // "Configure" has nothing to open.
    mod_details_panel->set_mod_configure_pressed_callback({});

    body_empty_container =
        context.create_element<Container>(this, FlexDirection::Column, JustifyContent::SpaceBetween, 0u);
    body_empty_container->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    body_empty_container->set_display(Display::None);
    context.create_element<Element>(body_empty_container);
    context.create_element<Label>(body_empty_container, "You have no mods. Go get some!", LabelStyle::Header);
    context.create_element<Element>(body_empty_container);

    // Refresh requests may come from other threads: the flags are written with the
    // menu's context open, as the Update that reads them runs.
    set_mod_menu_refresh_handler([this](bool scan) {
        const bool opened = context.open_if_not_already();
        refresh_requested = true;
        refresh_scan = scan;
        queue_update();
        if (opened) context.close();
    });

    refresh_mods(false);
}

ModMenu::~ModMenu() {
    if (current_mod_menu == this) {
        set_mod_menu_refresh_handler({});
        current_mod_menu = nullptr;
    }
}

void ModMenu::refresh_mods(bool scan) {
    for (const std::string& name : loaded_thumbnails) {
        release_image(name);
    }
    if (scan && !trelic::is_game_started()) {
        trelic::mods::scan_mods();
    }
    mod_details = trelic::mods::get_all_mod_details(game_mod_id);
    create_mod_list();
}

void ModMenu::create_mod_list() {
    list_scroll_container->clear_children();
    mod_entry_buttons.clear();
    active_mod_index = -1; // the entries it named are gone

    for (size_t i = 0; i < mod_details.size(); i++) {
        const trelic::mods::ModDetails& mod = mod_details[i];
        std::vector<char> thumbnail = trelic::mods::get_mod_thumbnail(mod.mod_id);
        const std::string source = get_mod_thumbnail_src(mod.mod_id);
        if (!thumbnail.empty()) {
            queue_image_from_bytes_file(source, std::move(thumbnail));
            loaded_thumbnails.insert(source);
        }
        Button* entry = context.create_element<Button>(list_scroll_container, mod.display_name,
                                                       ButtonStyle::Borderless, entry_height);
        entry->set_width(100.0f, Unit::Percent);
        const int32_t index = static_cast<int32_t>(i);
        entry->add_pressed_callback([this, index] { set_active_mod(index); });
        mod_entry_buttons.push_back(entry);
        show_entry_state(i);
    }

    if (mod_details.empty()) {
        body_container->set_display(Display::None);
        body_empty_container->set_display(Display::Flex);
        return;
    }
    body_container->set_display(Display::Flex);
    body_empty_container->set_display(Display::None);
    set_active_mod(0);
}

void ModMenu::show_entry_state(size_t index) {
    mod_entry_buttons[index]->set_opacity(is_mod_in_game(mod_details[index].mod_id) ? 1.0f : disabled_entry_opacity);
}

// The switch cannot change a mod another enabled mod requires, an incompatible one, or
// one that cannot change while a game runs once a game has started.
bool ModMenu::toggle_locked(const trelic::mods::ModDetails& mod) const {
    return trelic::mods::is_mod_auto_enabled(mod.mod_id) ||
           trelic::mods::is_mod_incompatible(mod.mod_id, mod.version) ||
           (!mod.runtime_toggleable && trelic::is_game_started());
}

void ModMenu::set_active_mod(int32_t index) {
    if (active_mod_index >= 0) {
        Button* previous = mod_entry_buttons[static_cast<size_t>(active_mod_index)];
        previous->set_style(ButtonStyle::Borderless);
        previous->set_as_primary_focus(false);
    }
    active_mod_index = index;
    if (index < 0) {
        return;
    }
    const trelic::mods::ModDetails& mod = mod_details[static_cast<size_t>(index)];
    const bool auto_enabled = trelic::mods::is_mod_auto_enabled(mod.mod_id);
    const bool incompatible = trelic::mods::is_mod_incompatible(mod.mod_id, mod.version);
    const bool note = auto_enabled || incompatible;
    const bool toggle_usable = !note && (mod.runtime_toggleable || !trelic::is_game_started());
    const bool configurable = trelic::mods::has_mod_config_options(mod.mod_id);
    mod_details_panel->set_mod_details(mod, get_mod_thumbnail_src(mod.mod_id), is_mod_in_game(mod.mod_id),
                                       toggle_usable, note, configurable,
                                       trelic::mods::get_mod_incompatibility_reason(mod.mod_id));
    Button* entry = mod_entry_buttons[static_cast<size_t>(index)];
    entry->set_style(ButtonStyle::Secondary);
    entry->set_as_primary_focus(true);
}

void ModMenu::mod_toggled(bool enabled) {
    if (active_mod_index < 0) {
        return;
    }
    trelic::mods::enable_mod(mod_details[static_cast<size_t>(active_mod_index)].mod_id, enabled);
    // Dependencies may have followed the switch in or out.
    for (size_t i = 0; i < mod_entry_buttons.size(); i++) {
        show_entry_state(i);
    }
}

void ModMenu::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    if (refresh_requested) {
        refresh_mods(refresh_scan);
        refresh_requested = false;
        refresh_scan = false;
    }
    if (active_mod_index >= 0 && toggle_locked(mod_details[static_cast<size_t>(active_mod_index)])) {
        mod_details_panel->disable_toggle();
    }
}

} // namespace trelicui
