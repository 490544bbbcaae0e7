// The controls page's mappings list: a row per input action, grouped in sections inside
// one scroll container, the selected profile's bindings pushed into the rows, and what
// the rows' buttons do to that profile.
#include <map>

#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicui/binding_button.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

using trelicinput::GameInput;
using trelicinput::InputDevice;
using trelicinput::InputField;

constexpr float scroll_side_padding = 8.0f;
constexpr float section_edge_margin = 8.0f;

} // namespace

// Sets the order of the sections on screen: game, menu, then the extra ones. The pointers lead
// into members, so those into extra_sections_ end when that vector changes.
std::vector<ConfigPageControls::Section*> ConfigPageControls::sections_in_order() {
    std::vector<Section*> sections{&game_section_, &menu_section_};
    for (Section& section : extra_sections_) {
        sections.push_back(&section);
    }
    return sections;
}

void ConfigPageControls::render_control_mappings() {
    // Has to run before the comparison below, which would otherwise test the sections of the
    // previous render.
    collect_game_inputs();
    // Rows built from the same sections are the rows this build would make again: they
    // keep their elements (and the list its layout, focus and scroll position), and only
    // the shown profile's bindings are pushed into them.
    if (!rows_.empty() && built_sections_ == sections_now()) {
        update_selected_profile();
        refresh_bindings();
        focus_first_binding_if_asked();
        return;
    }

    Element* column = body->left;
    column->clear_children();
    // The cards went with the column's children.
    player_cards_.clear();
    column->set_display(Display::Block);
    column->set_padding(0.0f, Unit::Dp);
    column->set_as_navigation_container(NavigationType::Vertical);
    column->set_position(Position::Relative);
    column->set_height(100.0f, Unit::Percent);
    column->set_max_height(100.0f, Unit::Percent);
    column->set_overflow_y(Overflow::Auto);

    ContextId context = get_current_context();
    Element* scroll = context.create_element<Element>(column, 0u, "div", false);
    scroll->set_display(Display::Block);
    scroll->set_width(100.0f, Unit::Percent);
    scroll->set_max_height(100.0f, Unit::Percent);
    scroll->set_overflow_y(Overflow::Scroll);
    scroll->set_as_navigation_container(NavigationType::VerticalGrid);
    scroll->set_padding_left(scroll_side_padding, Unit::Dp);
    scroll->set_padding_right(scroll_side_padding, Unit::Dp);
    scroll->set_debug_name("Mappings Scroll Container");

    // These rows belonged to the column cleared above, so their pointers must go before new ones
    // are added.
    rows_.clear();
    update_selected_profile();
    section_wrappers_.clear();

    for (Section* section : sections_in_order()) {
        // An empty section gets no wrapper, so section_wrappers_ can be shorter than the list of
        // sections.
        if (section->contexts.empty()) {
            continue;
        }
        auto* wrapper = context.create_element<GameInputRowsWrapper>(scroll, section->title, section == &menu_section_);
        section_wrappers_.push_back(wrapper);
        for (const GameInputContext& input_context : section->contexts) {
            // Copied for the callback below, because collect_game_inputs() destroys the contexts
            // on the next render while a kept row still uses its input.
            const GameInput input = input_context.input;
            auto* row = context.create_element<GameInputRow>(
                wrapper, input_context, [this, input]() { show_input_description(input); },
                [this](GameInput bound, int binding_index) { start_binding(bound, binding_index); },
                [this](GameInput cleared, bool reset) { clear_or_reset_binding(cleared, reset); });
            rows_.push_back(row);
            row->set_as_navigation_container(NavigationType::HorizontalGrid);
        }
    }

    // Recorded once the rows exist, as the state that the next render compares against.
    built_sections_ = sections_now();

    refresh_bindings();
    focus_first_binding_if_asked();
}

// Returns copies, not pointers: the sections are refilled in place, so remembered pointers would
// compare equal whatever had changed.
std::vector<ConfigPageControls::Section> ConfigPageControls::sections_now() {
    std::vector<Section> sections;
    for (Section* section : sections_in_order()) {
        sections.push_back(*section);
    }
    return sections;
}

// Acts on a request from select_player(). The request waits while there are no rows; once there
// are, it is dropped even if the first row has no buttons, so a later render does not take the
// focus away.
void ConfigPageControls::focus_first_binding_if_asked() {
    if (focus_first_binding_ && !rows_.empty()) {
        const std::vector<BindingButton*>& buttons = rows_.front()->get_binding_buttons();
        if (!buttons.empty()) {
            buttons.front()->focus();
        }
        focus_first_binding_ = false;
    }
}

// Rebuilds the sections from the library's input list, leaving out hidden inputs. This ends any
// GameInputContext pointer obtained earlier.
void ConfigPageControls::collect_game_inputs() {
    game_section_.contexts.clear();
    menu_section_.contexts.clear();
    extra_sections_.clear();
    for (uint32_t index = 0; index < trelicinput::game_input_count; ++index) {
        const GameInput input = trelicinput::game_input_at(index);
        if (trelicinput::is_game_input_hidden(input)) {
            continue;
        }
        GameInputContext input_context{trelicinput::get_game_input_display_name(input),
                                       trelicinput::get_game_input_description(input), input,
                                       trelicinput::is_game_input_clearable(input)};
        Section& section = trelicinput::is_menu_game_input(input) ? menu_section_ : game_section_;
        // Appending in index order keeps the library's order within each section.
        section.contexts.push_back(std::move(input_context));
    }
}

// Flattens the sections in display order. The pointers are good until the next
// collect_game_inputs().
std::vector<GameInputContext*> ConfigPageControls::collect_input_contexts() {
    std::vector<GameInputContext*> contexts;
    for (Section* section : sections_in_order()) {
        for (GameInputContext& input_context : section->contexts) {
            contexts.push_back(&input_context);
        }
    }
    return contexts;
}

// Gives null for an input that is not listed, such as a hidden one.
GameInputContext* ConfigPageControls::find_input_context(GameInput input) {
    for (GameInputContext* input_context : collect_input_contexts()) {
        if (input_context->input == input) {
            return input_context;
        }
    }
    return nullptr;
}

// Pushes the selected profile's bindings into the existing rows without rebuilding them.
// Single-player mode selects the profile here; in multiplayer the caller must have brought
// selected_profile_ up to date, as the device toggle does. On the player cards there are no rows,
// so it returns early.
void ConfigPageControls::refresh_bindings() {
    if (!multiplayer_) {
        selected_player_ = 0;
        selected_profile_ = keyboard_view_ ? trelicinput::get_default_keyboard_profile_index()
                                           : trelicinput::get_default_controller_profile_index();
    } else if (!editing_player_) {
        return;
    }

    // Menu bindings are edited on controller profiles only.
    for (GameInputRowsWrapper* wrapper : section_wrappers_) {
        // Cleared before the edge margins are set again below, because hiding or showing the menu
        // section changes which wrapper comes last.
        wrapper->set_margin_top(0.0f, Unit::Dp);
        wrapper->set_margin_bottom(0.0f, Unit::Dp);
        if (wrapper->is_menu_section()) {
            if (get_effective_device_kind() == static_cast<int>(InputDevice::Keyboard)) {
                wrapper->hide();
            } else {
                wrapper->show();
            }
            break;
        }
    }
    // Only visible wrappers count as edges. With a game and a menu section in the keyboard view,
    // the menu one is hidden and the game one receives both the top and the bottom margin.
    GameInputRowsWrapper* first_shown = nullptr;
    GameInputRowsWrapper* last_shown = nullptr;
    for (GameInputRowsWrapper* wrapper : section_wrappers_) {
        if (wrapper->get_display() == Display::None) {
            continue;
        }
        if (first_shown == nullptr) {
            first_shown = wrapper;
        }
        last_shown = wrapper;
    }
    // The two pointers are set together, so testing one is enough.
    if (first_shown != nullptr) {
        first_shown->set_margin_top(section_edge_margin, Unit::Dp);
        last_shown->set_margin_bottom(section_edge_margin, Unit::Dp);
    }

    // A player whose profile is not there shows empty bindings rather than reading
    // past the profile table.
    const bool profile_valid = trelicinput::is_valid_profile(selected_profile_);
    std::map<GameInput, std::vector<InputField>> bindings;
    for (const GameInputContext* input_context : collect_input_contexts()) {
        // Creates an entry for each listed input, with or without a valid profile. The at() call
        // further down relies on it and would throw std::out_of_range for a row whose input had
        // none.
        std::vector<InputField>& fields = bindings[input_context->input];
        if (profile_valid) {
            // Each input has two bindings, at indexes 0 and 1.
            fields = {trelicinput::get_input_binding(selected_profile_, input_context->input, 0),
                      trelicinput::get_input_binding(selected_profile_, input_context->input, 1)};
        } else {
            fields = {InputField{}, InputField{}};
        }
    }
    for (GameInputRow* row : rows_) {
        row->update_bindings(bindings.at(row->get_input()));
    }
}

void ConfigPageControls::show_input_description(GameInput input) {
    // There is no description element until the bindings view has been built.
    if (description_element_ == nullptr) {
        return;
    }
    const GameInputContext* input_context = find_input_context(input);
    // An unlisted input clears the text, so the previous input's description does not linger.
    description_element_->set_text(input_context != nullptr ? input_context->description : std::string());
}

// Only starts the scan and returns. The new binding is not known yet; process_event() refreshes
// the rows once scanning has stopped.
void ConfigPageControls::start_binding(GameInput input, int binding_index) {
    trelicinput::start_scanning_input(selected_player_, input, binding_index,
                                      static_cast<InputDevice>(get_effective_device_kind()));
    scan_pending_ = true;
    // Remembered now because process_event() sees only that the scan has ended, not which input it
    // was for.
    scan_was_menu_input_ = trelicinput::is_menu_game_input(input);
}

void ConfigPageControls::clear_or_reset_binding(GameInput input, bool reset) {
    // Nothing to change for a player whose profile is not there.
    if (trelicinput::is_valid_profile(selected_profile_)) {
        // A reset also needs the device kind that goes with the profile on show; clearing needs
        // just the profile and the input.
        if (reset) {
            trelicinput::reset_input_binding(selected_profile_, static_cast<InputDevice>(get_effective_device_kind()),
                                             input);
        } else {
            trelicinput::clear_input_binding(selected_profile_, input);
        }
    }
    // Rereads the profile, so the rows show what the library now holds.
    refresh_bindings();
}

} // namespace trelicui
