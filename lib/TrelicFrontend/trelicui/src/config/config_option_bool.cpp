/*
 * Shows a boolean option as a toggle in the common option row. The store's value reaches the
 * toggle through update_value(), and a user's change leaves through on_change with the option's
 * id, so this code never writes the store itself.
 */
#include "trelicui/config_option_element.h"
#include "trelicui/label.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr int regular_toggle = 0;

} // namespace

ConfigOptionBool::ConfigOptionBool(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                                   const trelic::config::Config* config, OptionChangeHandler on_change,
                                   OptionFocusHandler on_focus)
    : ConfigOptionElement(id, parent, std::move(option_id), option_index, config, std::move(on_change),
                          std::move(on_focus)) {
    name_label->set_margin_bottom(compact_name_gap, Unit::Dp);
    toggle = get_current_context().create_element<Toggle>(this, regular_toggle);
    update_value();
    // Added after update_value(), so that filling in the initial value is not reported as a
    // change.
    toggle->add_checked_callback(
        [this](bool checked) { this->on_change(this->option_id, trelic::config::OptionValue{checked}); });
}

ConfigOptionBool::~ConfigOptionBool() = default;

void ConfigOptionBool::update_value() {
    // std::get throws std::bad_variant_access if the option's value is not a bool.
    toggle->set_checked(std::get<bool>(get_value()));
}

void ConfigOptionBool::update_disabled() {
    toggle->set_enabled(!is_option_disabled());
}

} // namespace trelicui
