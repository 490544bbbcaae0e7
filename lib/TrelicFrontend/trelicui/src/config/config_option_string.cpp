/*
 * Shows a text option as an input field in the common option row. Text comes from the store
 * through update_value(), and each change the field reports goes out through on_change as a
 * string.
 */
#include "trelicui/config_option_element.h"
#include "trelicui/label.h"
#include "trelicui/text_input.h"
#include "trelicui/ui_context.h"

namespace trelicui {

ConfigOptionString::ConfigOptionString(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                                       const trelic::config::Config* config, OptionChangeHandler on_change,
                                       OptionFocusHandler on_focus)
    : ConfigOptionElement(id, parent, std::move(option_id), option_index, config, std::move(on_change),
                          std::move(on_focus)) {
    name_label->set_margin_bottom(compact_name_gap, Unit::Dp);
    text_input = get_current_context().create_element<TextInput>(this, true);
    text_input->set_width(100.0f, Unit::Percent);
    text_input->set_max_width(100.0f, Unit::Percent);
    update_value();
    // Added after update_value(), so that filling in the stored text is not reported as an edit.
    text_input->add_change_callback(
        [this](const std::string& text) { this->on_change(this->option_id, trelic::config::OptionValue{text}); });
    // The field takes the focus itself, so it has to report the row's option as focused.
    text_input->set_focus_callback(focus_reporter());
}

ConfigOptionString::~ConfigOptionString() = default;

void ConfigOptionString::update_value() {
    // Throws std::bad_variant_access if the stored value is not a string.
    text_input->set_text(std::get<std::string>(get_value()));
}

void ConfigOptionString::update_disabled() {
    text_input->set_enabled(!is_option_disabled());
}

} // namespace trelicui
