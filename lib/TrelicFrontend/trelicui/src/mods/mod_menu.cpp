#include "trelicui/mod_menu.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/file_browser.h"
#include "trelic/game_status.h"
#include "trelicui/button.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/container.h"
#include "trelicui/drop_files.h"
#include "trelicui/file_dialog.h"
#include "trelicui/game_mod_id.h"
#include "trelicui/label.h"
#include "trelicui/modal.h"
#include "trelicui/mod_details_panel.h"
#include "trelicui/mod_entry.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/settings_file_save.h"
#include "trelicui/texture_pack_actions.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace trelicui {

namespace {

constexpr float list_corner_radius = 16.0f;
constexpr float drop_gap_height = 128.0f;
constexpr int footer_button_size = 72;
constexpr int back_button_size = 48;

ModMenu* current_mod_menu = nullptr;
Modal* mod_config_modal = nullptr;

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

/// Runs `fn` with the menu's context open on this thread, as it was found afterwards.
template <typename Fn>
void with_context_open(ContextId context, Fn&& fn) {
    const bool opened = context.open_if_not_already();
    fn();
    if (opened)
        context.close();
}

/// The same from wherever the thread is: another open context is suspended meanwhile.
template <typename Fn>
void with_only_context_open(ContextId context, Fn&& fn) {
    const ContextId suspended = try_close_current_context();
    context.open();
    fn();
    context.close();
    if (suspended != null_context_id)
        ContextId(suspended).open();
}

} // namespace

std::string get_mod_thumbnail_src(const std::string& mod_id) {
    return "?/mods/" + mod_id + "/thumb";
}

ModMenu* get_current_mod_menu() {
    return current_mod_menu;
}

Modal* get_mod_config_modal() {
    return mod_config_modal;
}

void forget_mod_config_modal() {
    mod_config_modal = nullptr;
}

void request_mod_menu_update() {
    if (ModMenu* menu = current_mod_menu) {
        with_context_open(menu->get_menu_context(), [menu] { menu->queue_update(); });
    }
}

void focus_mod_configure_button() {
    if (current_mod_menu == nullptr)
        return;
    if (Button* configure = current_mod_menu->get_details_panel()->get_configure_button()) {
        configure->focus();
    }
}

ModMenu::ModMenu(ResourceId id, Element* parent) : Element(require_game_mod_id(id), parent, 0u, "div", false) {
    game_mod_id = get_game_mod_id();
    current_mod_menu = this;
    context = get_current_context();

    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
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
    mod_details_panel->set_mod_configure_pressed_callback([this] { mod_configure_requested(); });

    body_empty_container =
        context.create_element<Container>(this, FlexDirection::Column, JustifyContent::SpaceBetween, 0u);
    body_empty_container->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    body_empty_container->set_display(Display::None);
    context.create_element<Element>(body_empty_container);
    context.create_element<Label>(body_empty_container, "You have no mods. Go get some!", LabelStyle::Header);
    context.create_element<Element>(body_empty_container);

    footer_container = context.create_element<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    footer_container->set_as_navigation_container(NavigationType::Horizontal);
    footer_container->set_width(100.0f, Unit::Percent);
    footer_container->set_align_items(AlignItems::Center);
    footer_container->set_background_color(theme::color::BGShadow);
    footer_container->set_border_top_width(theme::border::width(), Unit::Dp);
    footer_container->set_border_top_color(theme::color::BorderSoft);
    footer_container->set_padding(20.0f, Unit::Dp);
    footer_container->set_gap(20.0f, Unit::Dp);
    footer_container->set_border_bottom_left_radius(list_corner_radius, Unit::Dp);
    footer_container->set_border_bottom_right_radius(list_corner_radius, Unit::Dp);
    install_mods_button =
        context.create_element<Button>(footer_container, "Install Mods", ButtonStyle::Primary, footer_button_size);
    install_mods_button->add_pressed_callback([this] { open_install_dialog(); });
    Element* filler = context.create_element<Element>(footer_container);
    filler->set_flex_grow(1.0f);
    filler->set_flex_shrink(0.0f);
    filler->set_flex_basis_auto();
    refresh_button = context.create_element<IconButton>(footer_container, "icons/Reset.svg", ButtonStyle::Secondary,
                                                        footer_button_size);
    refresh_button->add_pressed_callback([this] { refresh_mods(true); });
    mods_folder_button =
        context.create_element<Button>(footer_container, "Open Mods Folder", ButtonStyle::Elevated, footer_button_size);
    mods_folder_button->add_pressed_callback([this] { open_mods_folder(); });

    mod_entry_floating_view = context.create_element<ModEntryView>(this);
    mod_entry_floating_view->set_display(Display::None);
    mod_entry_floating_view->set_position(Position::Absolute);
    mod_entry_floating_view->set_style_enabled("checked", true);

    // Refresh requests may come from other threads: the flags are written with the
    // menu's context open, as the Update that reads them runs.
    set_mod_menu_refresh_handler([this](bool scan) {
        with_context_open(context, [&] {
            refresh_requested = true;
            refresh_scan = scan;
            queue_update();
        });
    });

    context.close();
    if (mod_config_modal == nullptr) {
        mod_config_modal = Modal::create_in_new_context(ModalType::Standard);
    }
    context.open();
    refresh_mods(take_pending_mod_menu_rescan());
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

void ModMenu::show_entry(size_t index) {
    const trelic::mods::ModDetails& mod = mod_details[index];
    ModEntryButton* entry = mod_entry_buttons[index];
    entry->set_mod_details(mod);
    entry->set_mod_thumbnail(get_mod_thumbnail_src(mod.mod_id));
    entry->set_mod_enabled(is_mod_in_game(mod.mod_id));
}

void ModMenu::create_mod_list() {
    ContextId open = get_current_context();
    list_scroll_container->clear_children();
    mod_entry_buttons.clear();
    mod_entry_spacers.clear();
    active_mod_index = -1; // the entries it named are gone

    for (size_t i = 0; i < mod_details.size(); i++) {
        const trelic::mods::ModDetails& mod = mod_details[i];
        std::vector<char> thumbnail = trelic::mods::get_mod_thumbnail(mod.mod_id);
        const std::string source = get_mod_thumbnail_src(mod.mod_id);
        if (!thumbnail.empty()) {
            queue_image_from_bytes_file(source, std::move(thumbnail));
            loaded_thumbnails.insert(source);
        }
        mod_entry_spacers.push_back(open.create_element<ModEntrySpacer>(list_scroll_container));
        ModEntryButton* entry = open.create_element<ModEntryButton>(list_scroll_container, static_cast<uint32_t>(i));
        entry->set_mod_selected_callback([this](uint32_t index) { set_active_mod(static_cast<int32_t>(index)); });
        entry->set_mod_drag_callback([this](uint32_t index, EventDrag drag) { mod_dragged(index, drag); });
        mod_entry_buttons.push_back(entry);
        show_entry(i);
    }
    mod_entry_spacers.push_back(open.create_element<ModEntrySpacer>(list_scroll_container));
    mod_entry_spacers.push_back(open.create_element<ModEntrySpacer>(list_scroll_container));
    mod_entry_offsets.resize(mod_entry_buttons.size());

    if (mod_details.empty()) {
        body_container->set_display(Display::None);
        body_empty_container->set_display(Display::Flex);
        return;
    }
    body_container->set_display(Display::Flex);
    body_empty_container->set_display(Display::None);
    set_active_mod(0);
}

void ModMenu::set_active_mod(int32_t index) {
    if (active_mod_index >= 0) {
        mod_entry_buttons[static_cast<size_t>(active_mod_index)]->set_selected(false);
    }
    active_mod_index = index;
    if (index < 0) {
        return;
    }
    const trelic::mods::ModDetails& mod = mod_details[static_cast<size_t>(index)];
    const bool auto_enabled = trelic::mods::is_mod_auto_enabled(mod.mod_id);
    const int32_t reason = trelic::mods::get_mod_incompatibility_reason(mod.mod_id);
    const bool incompatible = trelic::mods::is_mod_incompatible(mod.mod_id, mod.version);
    const bool note = auto_enabled || incompatible;
    const bool toggle_usable = !note && (mod.runtime_toggleable || !trelic::is_game_started());
    const bool configurable = !trelic::mods::get_mod_config_schema(mod.mod_id).options.empty();
    mod_details_panel->set_mod_details(mod, get_mod_thumbnail_src(mod.mod_id), is_mod_in_game(mod.mod_id),
                                       toggle_usable, note, configurable, reason);
    mod_entry_buttons[static_cast<size_t>(index)]->set_selected(true);
}

ModEntrySpacer* ModMenu::drop_spacer(uint32_t target, uint32_t dragged) const {
    // Below the dragged entry the gap after the target opens, so the row lands after it.
    return mod_entry_spacers[target > dragged ? target + 1 : target];
}

void ModMenu::mod_dragged(uint32_t index, EventDrag drag) {
    const size_t count = mod_entry_buttons.size();
    ModEntryButton* entry = mod_entry_buttons[index];
    switch (drag.phase) {
    case DragPhase::Start: {
        for (size_t i = 0; i < count; i++) {
            mod_entry_offsets[i] = mod_entry_buttons[i]->get_offset_top();
        }
        const float width = entry->get_client_width();
        const float height = entry->get_client_height();
        const float left = entry->get_absolute_left();
        const float top = entry->get_absolute_top();
        const float menu_top = get_absolute_top();
        entry->set_display(Display::None);
        entry->get_view()->set_style_enabled("focus", false);
        entry->get_view()->queue_update();

        const trelic::mods::ModDetails& mod = mod_details[index];
        mod_entry_floating_view->set_display(Display::Flex);
        mod_entry_floating_view->set_mod_details(mod);
        mod_entry_floating_view->set_mod_thumbnail(get_mod_thumbnail_src(mod.mod_id));
        mod_entry_floating_view->set_mod_enabled(is_mod_in_game(mod.mod_id));
        mod_entry_floating_view->set_left(0.0f, Unit::Px);
        mod_entry_floating_view->set_top(top - menu_top, Unit::Px);
        mod_entry_floating_view->set_width(width, Unit::Px);
        mod_entry_floating_view->set_height(height, Unit::Px);

        mod_drag_start_x = drag.x;
        mod_drag_start_y = drag.y;
        mod_drag_entry_left = left;
        mod_drag_entry_top = top;
        mod_drag_target_index = index;
        mod_entry_spacers[index]->set_target_height(drop_gap_height, false);
        mod_entry_spacers[index]->set_highlighted(true);
        mod_entry_spacers[count + 1]->set_target_height(drop_gap_height, false);
        break;
    }
    case DragPhase::Move: {
        const float menu_top = get_absolute_top();
        const float scroll = list_scroll_container->get_scroll_top();
        const float dy = drag.y - mod_drag_start_y;
        mod_entry_floating_view->set_left(0.0f, Unit::Px);
        mod_entry_floating_view->set_top(mod_drag_entry_top + dy - menu_top, Unit::Px);

        uint32_t candidate = 0;
        if (!mod_entry_offsets.empty()) {
            const float position = scroll + mod_drag_entry_top + dy - menu_top;
            float best = std::fabs(position - mod_entry_offsets[0]);
            if (best < std::numeric_limits<float>::max()) {
                // The offsets grow down the list: the scan stops at the first one that is
                // not nearer, ties keeping the earlier index.
                for (size_t i = 1; i < mod_entry_offsets.size(); i++) {
                    const float distance = std::fabs(position - mod_entry_offsets[i]);
                    if (!(distance < best))
                        break;
                    best = distance;
                    candidate = static_cast<uint32_t>(i);
                }
            }
        }
        if (candidate == mod_drag_target_index)
            break;
        ModEntrySpacer* old_spacer = drop_spacer(mod_drag_target_index, index);
        old_spacer->set_target_height(0.0f, true);
        old_spacer->set_highlighted(false);
        mod_drag_target_index = candidate;
        ModEntrySpacer* new_spacer = drop_spacer(candidate, index);
        new_spacer->set_target_height(drop_gap_height, true);
        new_spacer->scroll_into_view(true);
        new_spacer->set_highlighted(true);
        break;
    }
    case DragPhase::End: {
        const uint32_t target = mod_drag_target_index;
        entry->set_display(Display::Block);
        entry->set_selected(false);
        ModEntrySpacer* spacer = drop_spacer(target, index);
        spacer->set_target_height(0.0f, false);
        spacer->set_highlighted(false);
        mod_entry_floating_view->set_display(Display::None);

        trelic::mods::set_mod_order_index(game_mod_id, mod_details[index].mod_id, target);
        mod_details = trelic::mods::get_all_mod_details(game_mod_id);
        // The rows keep their indices: row i now shows the mod at position i.
        for (size_t i = 0; i < count && i < mod_details.size(); i++) {
            show_entry(i);
        }
        set_active_mod(static_cast<int32_t>(target));
        if (target + 1 < count) {
            mod_entry_buttons[target]->scroll_into_view(true);
        } else {
            mod_entry_spacers[count + 1]->scroll_into_view(true);
        }
        mod_entry_spacers[count + 1]->set_target_height(0.0f, false);
        break;
    }
    }
}

void ModMenu::mod_toggled(bool enabled) {
    if (active_mod_index < 0) {
        return;
    }
    trelic::mods::enable_mod(mod_details[static_cast<size_t>(active_mod_index)].mod_id, enabled);
    // Dependencies may have followed the switch in or out.
    for (size_t i = 0; i < mod_entry_buttons.size(); i++) {
        mod_entry_buttons[i]->set_mod_enabled(is_mod_in_game(mod_details[i].mod_id));
    }
}

void ModMenu::mod_configure_requested() {
    if (active_mod_index < 0) {
        return;
    }
    const trelic::mods::ModDetails& mod = mod_details[static_cast<size_t>(active_mod_index)];
    ContextId previous = try_close_current_context();
    ContextId modal_context = mod_config_modal->get_context();
    modal_context.open();
    mod_config_modal->set_on_close_callback([this] { on_config_modal_closed(); });

    Element* row = mod_config_modal->get_header()->left;
    row->set_padding(16.0f, Unit::Dp);
    row->set_padding_left(20.0f, Unit::Dp);
    row->set_gap(24.0f, Unit::Dp);
    row->set_flex(1.0f, 1.0f, 100.0f, Unit::Percent);
    row->clear_children();
    Button* back = modal_context.create_element<Button>(row, "Back", ButtonStyle::Secondary, back_button_size);
    Modal* modal = mod_config_modal;
    back->add_pressed_callback([modal] { modal->close(); });
    mod_config_modal->add_menu_action(
        MenuAction::Back,
        [modal, back, modal_context]() mutable {
            if (modal_context.get_focused_element() == back) {
                modal->close();
            } else {
                back->focus();
            }
        },
        "");
    modal_context.create_element<Label>(row, mod.display_name, theme::Typography::Header3);

    Element* body = mod_config_modal->get_body();
    body->clear_children();
    modal_context.create_element<ConfigPageOptionsMenu>(body, trelic::mods::get_mod_config(mod.mod_id), false);

    modal_context.close();
    if (previous != null_context_id)
        previous.open();
    mod_config_modal->open();
    back->focus(); // its handlers open the modal's context themselves
}

void ModMenu::on_config_modal_closed() {
    std::string mod_id;
    if (active_mod_index >= 0) {
        mod_id = mod_details[static_cast<size_t>(active_mod_index)].mod_id;
        if (trelic::config::Config* config = trelic::mods::get_mod_config(mod_id)) {
            save_option_store(*config);
        }
    }
    with_only_context_open(context, [] { focus_mod_configure_button(); });
    if (mod_id.empty()) {
        return;
    }
    const trelic::config::Config* config = trelic::mods::get_mod_config(mod_id);
    if (config == nullptr) {
        return;
    }
    const trelic::config::ConfigSchema schema = config->get_schema();
    for (const trelic::config::ConfigOption& option : schema.options) {
        if (apply_texture_pack_option(option, config->get_option_value(option.id)))
            break;
    }
}

bool ModMenu::apply_texture_pack_option(const trelic::config::ConfigOption& option,
                                        const trelic::config::OptionValue& value) {
    if (!renderer::is_texture_pack_enable_option(option, true)) {
        return false;
    }
    if (option.type == trelic::config::ConfigOptionType::Bool) {
        if (const bool* on = std::get_if<bool>(&value); on != nullptr && active_mod_index >= 0) {
            set_texture_pack_enabled(*on);
        }
    } else if (const uint32_t* choice = std::get_if<uint32_t>(&value); choice != nullptr && active_mod_index >= 0) {
        set_texture_pack_enabled(*choice != 0);
    }
    return true;
}

void ModMenu::set_texture_pack_enabled(bool enabled) {
    if (active_mod_index < 0) {
        return;
    }
    const std::string& mod_id = mod_details[static_cast<size_t>(active_mod_index)].mod_id;
    if (enabled) {
        renderer::enable_secondary_texture_pack(mod_id);
    } else {
        renderer::disable_secondary_texture_pack(mod_id);
    }
}

void ModMenu::mod_enum_option_changed(const std::string& option_id, uint32_t value) {
    if (active_mod_index < 0)
        return;
    trelic::mods::set_mod_config_value(mod_details[static_cast<size_t>(active_mod_index)].mod_id, option_id, value);
}

void ModMenu::mod_number_option_changed(const std::string& option_id, double value) {
    if (active_mod_index < 0)
        return;
    trelic::mods::set_mod_config_value(mod_details[static_cast<size_t>(active_mod_index)].mod_id, option_id, value);
}

void ModMenu::mod_string_option_changed(const std::string& option_id, std::string value) {
    if (active_mod_index < 0)
        return;
    trelic::mods::set_mod_config_value(mod_details[static_cast<size_t>(active_mod_index)].mod_id, option_id,
                                       std::move(value));
}

void ModMenu::open_install_dialog() {
    open_file_dialog_multiple([](bool success, const std::vector<std::filesystem::path>& paths) {
        if (!success)
            return;
        // The installer opens the configuration modal's context itself.
        ContextId suspended = try_close_current_context();
        drop_files(paths);
        if (suspended != null_context_id)
            suspended.open();
    });
}

void ModMenu::open_mods_folder() {
    // The result is not looked at: a desktop without a file browser simply shows nothing.
    (void)platform::open_in_file_browser(trelic::mods::get_mods_directory());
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
    const bool started = trelic::is_game_started();
    if (started) {
        install_mods_button->set_enabled(false);
        refresh_button->set_enabled(false);
    }
    if (active_mod_index != -1) {
        const trelic::mods::ModDetails& mod = mod_details[static_cast<size_t>(active_mod_index)];
        if (trelic::mods::is_mod_auto_enabled(mod.mod_id) ||
            trelic::mods::is_mod_incompatible(mod.mod_id, mod.version) || (!mod.runtime_toggleable && started)) {
            mod_details_panel->disable_toggle();
        }
    }
}

} // namespace trelicui
