/*
 * Builds the row shared by the option editors: a column with the option's name, to which a derived
 * row adds its own control. Values are looked up in the store by option id, while the name and the
 * disabled and hidden states are looked up by option index, so both must denote the same option.
 * Focus and hover are reported through on_focus; on_change is only kept here for the derived rows
 * to call.
 */
#include "trelicui/config_option_element.h"

#include "trelicui/label.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float row_padding = 12.0f;
constexpr float name_gap = 8.0f;

} // namespace

ConfigOptionElement::ConfigOptionElement(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                                         const trelic::config::Config* config, OptionChangeHandler on_change,
                                         OptionFocusHandler on_focus)
    : Element(id, parent, events(EventType::Focus, EventType::Hover), "div", false), option_id(std::move(option_id)),
      option_index(option_index), config(config), on_change(std::move(on_change)), on_focus(std::move(on_focus)) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::FlexStart);
    set_justify_content(JustifyContent::FlexStart);
    set_padding(row_padding, Unit::Dp);
    set_height_auto();
    set_width(100.0f, Unit::Percent);
    set_as_navigation_container(NavigationType::Spatial);

    // get_option() reads the members `config` and `option_index`, which the initializer list has
    // already set.
    const std::string& name = get_option().name;
    name_label = get_current_context().create_element<Label>(this, name, theme::Typography::LabelMD);
    if (!name.empty()) {
        name_label->set_margin_bottom(name_gap, Unit::Dp);
    } else {
        // A nameless row continues the row above it.
        set_padding_top(0.0f, Unit::Dp);
    }
    // Comes after the Flex display set above, so an option that is hidden from the start ends up
    // with Display::None.
    update_hidden();
}

ConfigOptionElement::~ConfigOptionElement() = default;

// Only gaining focus or hover is reported; losing either calls nothing.
void ConfigOptionElement::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus:
        if (std::get<EventFocus>(event.variant).active) {
            on_focus(option_id);
            scroll_into_view(false);
        }
        break;
    case EventType::Hover:
        // Hover does not scroll as focus does: that could move the row out from under the pointer.
        if (std::get<EventHover>(event.variant).active)
            on_focus(option_id);
        break;
    default: break;
    }
}

void ConfigOptionElement::update_hidden() {
    const bool hidden = is_option_hidden();
    set_display(hidden ? Display::None : Display::Flex);
    set_enabled(!hidden);
}

// In a store that asks for confirmation, edits wait as temporary values, so the row shows the
// pending value and not the applied one.
trelic::config::OptionValue ConfigOptionElement::get_value() const {
    return config->requires_confirmation() ? config->get_temp_option_value(option_id)
                                           : config->get_option_value(option_id);
}

bool ConfigOptionElement::is_option_disabled() const {
    return config->is_option_disabled(option_index);
}

bool ConfigOptionElement::is_option_hidden() const {
    return config->is_option_hidden(option_index);
}

const trelic::config::ConfigOption& ConfigOptionElement::get_option() const {
    return config->get_option(option_index);
}

// For inner controls that take the focus themselves, so that their row is still reported. The
// returned function captures this row and must not be called after the row is destroyed.
std::function<void(bool)> ConfigOptionElement::focus_reporter() {
    return [this](bool active) {
        if (active)
            on_focus(option_id);
    };
}

} // namespace trelicui
